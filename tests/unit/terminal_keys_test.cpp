// Key decoding from the bytes real terminals send.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/console.h"
#include "frontends/terminal/key_decoder.h"

namespace gsedit::terminal {
namespace {

// Puts a zero byte before the scan code, so Ext(71) is the two bytes 00 47. The initializer list
// keeps that zero, where a plain C string would end at it.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct Case {
  const char* name;
  std::string bytes;
  // Compared as a whole, so a missing, extra or reordered key fails the case. An empty list means
  // the bytes must yield no key.
  std::deque<std::string> keys;
};

// Each row goes through DecodeKeys as complete input, so a trailing lone Esc counts as a key here,
// with no Flush by the caller. Some byte strings are split in two because a hex escape takes in
// every hex digit that follows: "\xa9b" would be read as one escape, not as A9 and then b.
TEST(TerminalKeys, DecodesWhatTerminalsSend) {
  const Case cases[] = {
      {"arrows, normal cursor keys",
       "\x1b[A\x1b[B\x1b[D\x1b[C",
       {keys::kUp, keys::kDown, keys::kLeft, keys::kRight}},
      {"arrows, application cursor keys",
       "\x1bOA\x1bOB\x1bOD\x1bOC",
       {keys::kUp, keys::kDown, keys::kLeft, keys::kRight}},
      {"arrow with Ctrl held", "\x1b[1;5A", {keys::kUp}},
      {"Esc alone", "\x1b", {keys::kEsc}},
      {"Esc twice", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"Alt+x is Esc then x", "\x1bx", {keys::kEsc, "x"}},
      {"Backspace as DEL", "\x7f", {keys::kBackspace}},
      {"Backspace as BS", "\x08", {keys::kBackspace}},
      {"Enter as CR and LF", "\r\n", {keys::kEnter, keys::kEnter}},
      {"Tab", "\t", {keys::kTab}},
      {"UTF-8 e acute", "\xc3\xa9", {"\x82"}},
      {"UTF-8 beside ASCII",
       "a\xc3\xa9"
       "b",
       {"a", "\x82", "b"}},
      {"letter H is no arrow", "H", {"H"}},
      {"pound sign", "\xc2\xa3", {"\x9c"}},
      {"no code page 437 form", "\xe2\x82\xac", {}},  // the euro sign
      // The signs the games' names hold type their codes; the other graphic
      // forms below 0x20 share their codes with keys (Backspace, Ctrl+Z).
      {"UTF-8 male and female signs", "\xe2\x99\x82\xe2\x99\x80", {"\x0B", "\x0C"}},
      {"UTF-8 arrow and inverse bullet", "\xe2\x86\x92\xe2\x97\x98", {}},
      {"UTF-8 yen sign", "\xc2\xa5", {"\x9d"}},
      {"invalid UTF-8 dropped",
       "\xff"
       "a",
       {"a"}},
      {"Home End, three spellings",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
       {Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {Ext(73), Ext(81), Ext(82), Ext(83)}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"F5 to F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
      {"Linux console F1", "\x1b[[A", {Ext(59)}},
      {"answers to queries are no keys",
       "\x1b[?62;4c\x1b_Gi=31;OK\x1b\\\x1b]11;rgb:0/0/0\x07q",
       {"q"}},
      {"unknown sequence dropped", "\x1b[99~\x1b[200~z", {"z"}},
      {"Ctrl+C arrives as its byte", "\x03", {"\x03"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeKeys(c.bytes), c.keys) << c.name;
  }
}

// One decoder gets its input in pieces, so what it holds must survive from one Feed to the next.
TEST(TerminalKeys, HeldPrefixWaitsForTheRestOrEndsAsEsc) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Pending());
  // Esc and [ together are still only a prefix, so the decoder keeps both until A completes the up
  // arrow.
  decoder.Feed("[");
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("A");
  EXPECT_EQ(decoder.Next(), keys::kUp);
  EXPECT_FALSE(decoder.Pending());

  // HasKey being false next also shows that Next took the up arrow out of the queue.
  decoder.Feed("\xc3");  // half an e acute
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("\xa9");
  EXPECT_EQ(decoder.Next(), "\x82");

  decoder.Feed("\x1b");
  // Without this call the Esc would stay pending, as after the first Feed above, since it may
  // still begin a sequence.
  decoder.Flush();  // nothing more came: the Esc key
  EXPECT_EQ(decoder.Next(), keys::kEsc);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace gsedit::terminal

/*
 * Collected rows become an aligned text table or a Markdown one, and raw figures become short
 * strings with units. Text measures column widths in a first pass and prints in a second, while
 * Markdown needs no widths. Both take the column count from the header: short rows are filled with
 * blanks and surplus cells are dropped.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gsedit::bench {
namespace {

// Columns are padded by what the eye sees: UTF-8 continuation bytes take no room.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The format must take exactly one double; output past 63 characters is cut off.
std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string Table::Text() const {
  std::vector<std::size_t> widths(header_.size(), 0);
  for (std::size_t c = 0; c < header_.size(); ++c) widths[c] = Width(header_[c]);
  for (const Row& row : rows_) {
    // A heading is printed outside the columns, so a long title must not widen the first one.
    if (row.heading) continue;
    for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], Width(row.cells[c]));
    }
  }
  auto line = [&](const std::vector<std::string>& cells, bool missed) {
    std::string out;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string cell = c < cells.size() ? cells[c] : "";
      // The subtraction is unsigned but cannot wrap, because the widths were taken from these same
      // cells.
      out += cell + std::string(widths[c] - Width(cell) + 2, ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (missed) out += "   <-- MISSED";
    return out + "\n";
  };
  std::string out = line(header_, false);
  for (const Row& row : rows_)
    out += row.heading ? "\n" + row.cells[0] + "\n" : line(row.cells, row.missed);
  return out;
}

std::string Table::Markdown() const {
  auto line = [](const std::vector<std::string>& cells, std::size_t n) {
    std::string out = "|";
    for (std::size_t c = 0; c < n; ++c)
      out += " " + (c < cells.size() ? cells[c] : std::string()) + " |";
    return out + "\n";
  };
  std::string out = line(header_, header_.size());
  out += "|";
  for (std::size_t c = 0; c < header_.size(); ++c) out += "---|";
  out += "\n";
  for (const Row& row : rows_) {
    if (row.heading) {
      out += line({"**" + row.cells[0] + "**"}, header_.size());
    } else {
      std::vector<std::string> cells = row.cells;
      if (row.missed && !cells.empty()) cells.back() += " **missed**";
      out += line(cells, header_.size());
    }
  }
  return out;
}

int Table::misses() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.missed; }));
}

std::string Duration(double seconds) {
  // A negative value stands for no figure, as when no key showed a frame.
  if (seconds < 0) return "-";
  if (seconds < 1e-3) return Format("%.1f \u00b5s", seconds * 1e6);
  if (seconds < 1) return Format("%.2f ms", seconds * 1e3);
  return Format("%.2f s", seconds);
}

std::string Bytes(double bytes) {
  if (bytes < 1024) return Format("%.0f B", bytes);
  if (bytes < 1024 * 1024) return Format("%.1f KiB", bytes / 1024);
  return Format("%.1f MiB", bytes / (1024 * 1024));
}

std::string Percent(double share) {
  // The share is a fraction: 0.05 gives "5.00 %" and 0.25 gives "25.0 %".
  return Format(share < 0.1 ? "%.2f %%" : "%.1f %%", share * 100);
}

std::string Ratio(double value, double yardstick) {
  if (value < 0 || yardstick <= 0) return "-";
  if (value == 0) return "0";
  const double r = value / yardstick;
  // Tiny ratios are inverted so that they don't round towards 0.000: 1 against 4000 gives
  // "1/4000". Zero has already returned, so the division is defined.
  if (r < 0.001) return Format("1/%.0f", 1 / r);
  return Format("%.3f", r);
}

}  // namespace gsedit::bench

#pragma once
// The results table: each figure, its budget, the naive presentation's
// figure and the ratio to it, as plain text and as Markdown.

#include <string>
#include <vector>

namespace gsedit::bench {

struct Row {
  std::vector<std::string> cells;
  bool heading = false;
  bool missed = false;  // the figure misses its budget
};

class Table {
 public:
  explicit Table(std::vector<std::string> header) : header_(std::move(header)) {}
  void Section(const std::string& title) { rows_.push_back({{title}, true, false}); }
  void Add(std::vector<std::string> cells, bool missed = false) {
    rows_.push_back({std::move(cells), false, missed});
  }
  std::string Text() const;
  std::string Markdown() const;
  int misses() const;

 private:
  std::vector<std::string> header_;
  std::vector<Row> rows_;
};

// Figures as the table shows them.
std::string Duration(double seconds);
std::string Bytes(double bytes);
std::string Percent(double share);
std::string Ratio(double value, double yardstick);

}  // namespace gsedit::bench

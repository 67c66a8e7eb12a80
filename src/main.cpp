#include <cstdio>

int main() {
  std::puts("gsedit");
  return 0;
}

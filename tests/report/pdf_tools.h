#pragma once
// Reading a PDF back with poppler's tools: its text (pdftotext), the boxes of its words
// (pdftotext -bbox), its page count (pdfinfo) and a page as pixels (pdftoppm).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::report::testing {

// Runs a shell command; its standard output.
std::string RunCommand(const std::string& command);

// The text laid out as on the page (pdftotext -layout); one page, or all when `page` is 0.
std::string PdfText(const std::filesystem::path& pdf, int page = 0);
int PdfPages(const std::filesystem::path& pdf);

struct PdfWord {
  int page;
  double xMin, yMin, xMax, yMax;  // points from the page's top left
  std::string text;
};
struct PdfPageSize {
  double width, height;  // points
};
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, PdfPageSize* size = nullptr);

struct PageImage {
  int width = 0, height = 0, dpi = 0;
  std::vector<std::uint8_t> rgb;
  // The darkest grey level (0 black) inside a box given in points.
  int DarkestIn(double xMin, double yMin, double xMax, double yMax) const;
};
PageImage RenderPage(const std::filesystem::path& pdf, int page, int dpi);

}  // namespace kv::report::testing

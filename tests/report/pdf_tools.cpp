/*
 * Reads a PDF back by running poppler's command-line tools through a shell pipe and parsing what
 * they print. RunCommand carries every call. PdfText and PdfPages use its text directly, while
 * PdfWords scans the bbox HTML of pdftotext line by line for page and word tags. RenderPage has
 * pdftoppm write a PPM beside the PDF, then loads its pixels into a PageImage, and DarkestIn
 * samples a box of that image given in points. When a tool prints nothing, the callers get empty
 * text, -1, no words or a zero-sized image.
 */
#include "tests/report/pdf_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "tests/support/test_support.h"

namespace kv::report::testing {

namespace {

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Entities are replaced in list order with "&amp;" last, so "&amp;lt;" ends as "&lt;" and is not
// turned into "<". Each search resumes one past the replaced spot, so a freshly inserted "&" is
// not scanned again.
std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
  return s;
}

}  // namespace

// Reads the child's whole standard output in 4096-byte chunks until fread returns 0. If popen
// fails the result is empty. The exit status from pclose is dropped, so a failing command shows
// only as missing output.
std::string RunCommand(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string PdfText(const std::filesystem::path& pdf, int page) {
  // A positive page limits the output to that page, for example 3 gives " -f 3 -l 3". Zero or a
  // negative page gives the whole document.
  const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunCommand("pdftotext -layout" + range + " " + Quoted(pdf) + " - 2>/dev/null");
}

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = RunCommand("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
  std::smatch m;
  // Takes the number after "Pages:" in the pdfinfo output. With no such line, for example an
  // unreadable file, the result is -1.
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, PdfPageSize* size) {
  const std::string html = RunCommand("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null");
  static const std::regex pageTag("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
  static const std::regex wordTag(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  // Counts the page tags seen so far, so words on the first page get 1. The size written out is
  // the one from the last page tag.
  int page = 0;
  std::size_t lineStart = 0;
  // Splits the output on '\n' and tests each line for a page tag before a word tag. A line that
  // matches neither is skipped.
  while (lineStart < html.size()) {
    std::size_t lineEnd = html.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = html.size();
    const std::string line = html.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::smatch m;
    if (std::regex_search(line, m, pageTag)) {
      ++page;
      if (size) *size = PdfPageSize{std::stod(m[1]), std::stod(m[2])};
    } else if (std::regex_search(line, m, wordTag)) {
      words.push_back(PdfWord{page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), Unescape(m[5])});
    }
  }
  return words;
}

// Converts points to pixels with dpi/72. At 144 dpi a box from 10 to 20 pt covers pixels 20 to 40,
// since x1 is 41. The box is clamped to the image, and an empty box returns 255. The grey level is
// the plain mean of R, G and B.
int PageImage::DarkestIn(double xMin, double yMin, double xMax, double yMax) const {
  const double scale = dpi / 72.0;
  const int x0 = std::max(0, static_cast<int>(xMin * scale)), x1 = std::min(width, static_cast<int>(xMax * scale) + 1);
  const int y0 = std::max(0, static_cast<int>(yMin * scale)), y1 = std::min(height, static_cast<int>(yMax * scale) + 1);
  int darkest = 255;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Pixels are stored row by row, three bytes per pixel.
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
      darkest = std::min(darkest, (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3);
    }
  return darkest;
}

PageImage RenderPage(const std::filesystem::path& pdf, int page, int dpi) {
  PageImage image;
  // -singlefile keeps pdftoppm from adding a page number to the output name, so the PPM is exactly
  // prefix + ".ppm".
  const std::filesystem::path prefix = pdf.parent_path() / ("render-" + std::to_string(page));
  RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
             " -singlefile " + Quoted(pdf) + " " + Quoted(prefix) + " 2>/dev/null");
  const std::string ppm = test::ReadFile(prefix.string() + ".ppm");
  // "P6\n<width> <height>\n255\n" then the pixels.
  int width = 0, height = 0, maxValue = 0, consumed = 0;
  // %n records how long the header is. maxValue must be 255 so that each sample is one byte. Any
  // mismatch returns the zero-sized image.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255)
    return image;
  // The +1 skips the single whitespace byte after the maxval, where the binary pixels start.
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;
  // Too few pixel bytes also gives the empty image. For example, 100x50 needs 15000 bytes after
  // the header.
  if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) return image;
  image.width = width;
  image.height = height;
  image.dpi = dpi;
  image.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
  return image;
}

}  // namespace kv::report::testing

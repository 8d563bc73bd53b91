// TPrintGeometry: page layout of a printed Wave view, landscape and portrait, in integer arithmetic.
#include "TPrintGeometry.h"

#include <algorithm>

TPrintGeometry TPrintGeometry::ForPage(int pageWidth, int pageHeight, int nameColumnWidth,
                                       int waveWindowWidth) {
    // 64-bit products: printer pixels times window pixels can pass the 32-bit range.
    const int64_t W = pageWidth, H = pageHeight;
    const bool landscape = W > H;
    const int64_t T = landscape ? W * 18 / 20 : W * 12 / 14;
    const int64_t N = waveWindowWidth > 0 ? T * nameColumnWidth / waveWindowWidth : 0;
    TPrintGeometry g;
    if (landscape) {
        g.Names = {int(W / 20), int(H / 20), int(N), int(H * 17 / 20)};
        g.Waveform = {int(W / 20 + N), int(H / 20), int(T - N), int(H * 17 / 20)};
        g.Footer = {int(W / 20), int(H * 18 / 20), int(T), int(H / 20)};
    } else {
        g.Names = {int(W / 20), int(H / 20), int(N), int(H * 9 / 20)};
        g.Waveform = {int(W / 14 + N), int(W / 14), int(T - N), int(W * 9 / 14)};
        g.Footer = {int(W / 20), int(std::max(H / 2, W * 10 / 14)), int(T), int(H / 20)};
    }
    return g;
}

std::string TPrintGeometry::FooterText(const std::string& fileName, const std::string& date) {
    return (fileName.empty() ? std::string("(not saved)") : fileName) + "    " + date;
}

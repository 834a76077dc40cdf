// The scanline fill of the rasteriser, a template over what a pixel gets;
// included by vecraster_impl.h after the figures it fills.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vecraster {

// Fills closed figures one pixel row at a time: a row's centre line is crossed with the edges of
// all figures together, the crossings are sorted by x, and the span between two neighbours is
// painted when the running count says inside. Sharing one crossing list lets an inner figure cut a
// hole in an outer one.
template <class Fn>
void FillFigures(const std::vector<Figure>& figs, bool winding, long width, long height, Fn put) {
  double minY = 1e18, maxY = -1e18;
  for (const Figure& f : figs)
    for (const Pt& p : f) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  if (minY > maxY) return;
  const long y0 = std::max<long>(0, static_cast<long>(std::floor(minY))), y1 = std::min<long>(height - 1, static_cast<long>(std::ceil(maxY)));
  std::vector<std::pair<double, int>> xs;
  for (long y = y0; y <= y1; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (const Figure& f : figs) {
      for (size_t i = 0; i < f.size(); ++i) {
        const Pt& a = f[i];
        const Pt& b = f[(i + 1) % f.size()];
        // Half-open, so two edges meeting exactly on the centre line are not both counted in
        // passing through, and a horizontal edge is skipped before it could divide by zero.
        if ((a.y <= yc) == (b.y <= yc)) continue;
        const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        xs.push_back({x, b.y > a.y ? 1 : -1});
      }
    }
    std::sort(xs.begin(), xs.end());
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      count = winding ? count + xs[i].second : count + 1;
      const bool inside = winding ? count != 0 : (count % 2) == 1;
      if (!inside) continue;
      // Crossings at 2.5 and 5.5 paint x 2 to 4: a centre on the left crossing is in, one on the
      // right crossing is out, so abutting figures share no pixel.
      const long from = std::max<long>(0, static_cast<long>(std::ceil(xs[i].first - 0.5)));
      const long to = std::min<long>(width, static_cast<long>(std::ceil(xs[i + 1].first - 0.5)));
      for (long x = from; x < to; ++x) put(x, y);
    }
  }
}

}  // namespace vecraster

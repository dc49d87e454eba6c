// Contrast, CIEDE2000 and colour-blindness simulation over frames read back; pure arithmetic.
#include "colours/colour_vision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear sRGB; the identity for normal vision.
constexpr std::array<Matrix, kVisionCount> kVisionMatrices = {{
    {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}},
    {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
}};

// Indexed by the Vision value, as kVisionMatrices is, so the two tables have to keep the same
// order: a name moved alone would label another simulation's figures.
constexpr std::array<const char*, kVisionCount> kVisionNames = {"normal", "protanopia", "deuteranopia",
                                                                "tritanopia"};

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Linear sRGB to CIELAB by way of XYZ. X and Z are divided by the white point's, and the Y weights
// already sum to 1, so white comes out near L 100 and any grey with a and b close to 0.
std::array<double, 3> Lab(const Linear& c)
{
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    // The cube root is too steep near black, so a straight line takes over below 216/24389 (about
    // 0.00886). The two meet there: the line gives (8 + 16) / 116 = 0.2069, the same as the cube
    // root. At t = 0 it gives 16/116, which makes L exactly 0 for black.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// The hue angle in degrees, 0 to 360.
double Hue(double b, double a)
{
    if (a == 0.0 && b == 0.0) {
        return 0.0;
    }
    // atan2 answers in -180 to 180, so the lower half is turned up by a full circle: -90 becomes
    // 270.
    const double h = std::atan2(b, a) * 180.0 / std::numbers::pi;
    return h < 0.0 ? h + 360.0 : h;
}

// The value a given share of the way up the sorted list, the median at 0.5. Taken by value because
// nth_element reorders it, while callers go on using their own list.
double Median(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0.0;
    }
    // Rounded down to a value really in the list, never a blend of two: 4 values at 0.5 give index
    // 1, the lower of the middle pair; 25 values at 0.1 give index 2, the third smallest.
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Negative, like kExplosions, so that one test for a label under 0 tells pixels that belong to no
// object, and a label of 0 or more can index the per-object arrays directly.
constexpr int kSurroundings = -1;
constexpr int kBarriers = 1;  // the one translucent object: what lies behind a barrier shows through it

constexpr int kExplosions = -3;  // bright sparks: neither an object measured nor the surroundings

// Which object each pixel shows, 0..3, kExplosions or kSurroundings. A pixel that changes for an opaque object and
// for the barriers shows that object through a barrier, and is the object's.
std::vector<int> LabelPixels(const RgbFrame& full, const std::array<RgbFrame, kObjectCount>& without,
                             const RgbFrame& noExplosions)
{
    // The full frame's size rules every index below, so the other frames must have the same width
    // and height. They must also differ from it in nothing but what was left out, since a single
    // step in one byte counts as a change.
    const std::size_t count = static_cast<std::size_t>(full.width) * full.height;
    std::vector<int> labels(count, kSurroundings);
    for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < kObjectCount; ++k) {
            const unsigned char* a = full.rgb.data() + 3 * i;
            const unsigned char* b = without[static_cast<std::size_t>(k)].rgb.data() + 3 * i;
            const bool changed = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            // Barriers can be replaced by a later object but replace none: a pixel that changes
            // for 1 and 2 ends as 2, one that changes for 0 and 1 stays 0. Between two opaque
            // objects the lower index wins.
            if (changed && (labels[i] == kSurroundings || labels[i] == kBarriers)) {
                labels[i] = k;
            }
        }
        // Sparks come after the objects, so a pixel already given to an opaque object stays that
        // object's even if the explosions change it too.
        const unsigned char* a = full.rgb.data() + 3 * i;
        const unsigned char* b = noExplosions.rgb.data() + 3 * i;
        // Sparks seen through a barrier are sparks.
        if ((labels[i] == kSurroundings || labels[i] == kBarriers) && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) {
            labels[i] = kExplosions;
        }
    }
    return labels;
}

}  // namespace

const char* VisionName(Vision vision)
{
    return kVisionNames[static_cast<std::size_t>(vision)];
}

// Undoes the sRGB transfer curve, since luminance, averages and the vision matrices all need
// amounts of light. Bytes up to 10 (10/255 = 0.039) take the straight part near black; from 11 on
// the power applies, and 128 gives about 0.216.
Linear LinearFromByte(const unsigned char* rgb)
{
    Linear c{};
    for (int i = 0; i < 3; ++i) {
        const double v = rgb[i] / 255.0;
        c[static_cast<std::size_t>(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return c;
}

Linear Simulate(const Linear& colour, Vision vision)
{
    const Matrix& m = kVisionMatrices[static_cast<std::size_t>(vision)];
    Linear out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double v = m[i][0] * colour[0] + m[i][1] * colour[1] + m[i][2] * colour[2];
        // The matrices can leave the displayable range: pure green under protanopia asks for a red
        // of 1.0526, and pure red for a blue of -0.0039. Clamping brings both back to what a
        // screen can show.
        out[i] = std::clamp(v, 0.0, 1.0);
    }
    return out;
}

double RelativeLuminance(const Linear& c)
{
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The WCAG ratio, the same whichever colour comes first: 1 for equal luminance, 21 for white
// against black (1.05 / 0.05). The 0.05 also keeps a black pixel from dividing by zero.
double ContrastRatio(const Linear& a, const Linear& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double DeltaE2000(const Linear& first, const Linear& second)
{
    const auto [l1, a1, b1] = Lab(first);
    const auto [l2, a2, b2] = Lab(second);
    const double cBar = 0.5 * (std::hypot(a1, b1) + std::hypot(a2, b2));
    const double c7 = std::pow(cBar, 7.0);
    // Stretches the a axis for dull colours, where plain CIELAB understates differences: g is 0.5
    // at zero chroma, about 0.146 at a mean chroma of 25, and nears 0 for vivid colours. The
    // chromas and hues from here on use the stretched a.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + g) * a1;
    const double a2p = (1.0 + g) * a2;
    const double c1p = std::hypot(a1p, b1);
    const double c2p = std::hypot(a2p, b2);
    const double h1p = Hue(b1, a1p);
    const double h2p = Hue(b2, a2p);
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2p - h1p;
        // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340,
        // which becomes 20. With a colourless side the hue means nothing and dh stays 0.
        dh += dh > 180.0 ? -360.0 : (dh < -180.0 ? 360.0 : 0.0);
    }
    const double dL = l2 - l1;
    const double dC = c2p - c1p;
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
    const double lBar = 0.5 * (l1 + l2);
    const double cBarP = 0.5 * (c1p + c2p);
    double hBar = h1p + h2p;
    // The mean hue must also lie on the short arc: 350 and 20 give (370 - 360) / 2 = 5, not 185.
    // If one colour has no chroma its hue is 0, so the plain sum is already the other's hue.
    if (c1p * c2p != 0.0) {
        hBar = std::fabs(h1p - h2p) <= 180.0 ? 0.5 * (h1p + h2p)
                                              : (h1p + h2p < 360.0 ? 0.5 * (h1p + h2p + 360.0)
                                                                   : 0.5 * (h1p + h2p - 360.0));
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hBar - 30.0)) + 0.24 * std::cos(Radians(2.0 * hBar)) +
                     0.32 * std::cos(Radians(3.0 * hBar + 6.0)) - 0.20 * std::cos(Radians(4.0 * hBar - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cBarP, 7.0);
    const double rC = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double sL = 1.0 + 0.015 * (lBar - 50.0) * (lBar - 50.0) / std::sqrt(20.0 + (lBar - 50.0) * (lBar - 50.0));
    const double sC = 1.0 + 0.045 * cBarP;
    const double sH = 1.0 + 0.015 * cBarP * t;
    // Couples chroma and hue differences in the blues: dTheta peaks at 30 for a mean hue of 275
    // and dies away quickly on both sides, leaving rT near 0 elsewhere.
    const double rT = -std::sin(Radians(2.0 * dTheta)) * rC;
    const double x = dL / sL, y = dC / sC, z = dH / sH;
    return std::sqrt(x * x + y * y + z * z + rT * y * z);
}

namespace {

// The contrast ratios of side-by-side pairs, each counted from the object's side.
struct Edges {
    std::array<std::vector<double>, kObjectCount> againstAll;
    std::array<std::vector<double>, kObjectCount> againstSurroundings;
    std::array<std::array<std::vector<double>, kObjectCount>, kObjectCount> againstObject;
};

// Sums each object's pixels and colours into figures and gathers the pairs at its edges.
Edges CollectEdges(const RgbFrame& full, const std::vector<int>& labels, FrameFigures& figures)
{
    Edges edges;
    const auto colourAt = [&](std::size_t i) { return LinearFromByte(full.rgb.data() + 3 * i); };
    constexpr int kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = 0; y < full.height; ++y) {
        for (int x = 0; x < full.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * full.width + x;
            const int label = labels[i];
            // Pairs are counted from object pixels only, so an edge with the surroundings enters
            // once, while one between two objects enters once from each side, with the same ratio.
            if (label < 0) {
                continue;
            }
            const auto k = static_cast<std::size_t>(label);
            ObjectFigures& object = figures.objects[k];
            const Linear colour = colourAt(i);
            object.pixels += 1;
            for (std::size_t c = 0; c < 3; ++c) {
                // Only a sum of linear light until MeasureFrame divides it by the pixel count, so
                // figures has to arrive with its sums at zero.
                object.mean[c] += colour[c];
            }
            for (const auto& step : kAround) {
                const int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= full.width || ny >= full.height) {
                    continue;
                }
                const std::size_t j = static_cast<std::size_t>(ny) * full.width + nx;
                // Neighbours inside the same object are no edge, and sparks are left out so that a
                // passing flash doesn't count as contrast. A lone pixel can add up to four ratios,
                // one for each side.
                if (labels[j] == label || labels[j] == kExplosions) {
                    continue;
                }
                const double ratio = ContrastRatio(colour, colourAt(j));
                edges.againstAll[k].push_back(ratio);
                if (labels[j] == kSurroundings) {
                    edges.againstSurroundings[k].push_back(ratio);
                } else {
                    edges.againstObject[k][static_cast<std::size_t>(labels[j])].push_back(ratio);
                }
            }
        }
    }
    return edges;
}

}  // namespace

FrameFigures MeasureFrame(const RgbFrame& full, const std::array<RgbFrame, kObjectCount>& without,
                          const RgbFrame& noExplosions)
{
    FrameFigures figures;
    const Edges edges = CollectEdges(full, LabelPixels(full, without, noExplosions), figures);
    for (std::size_t k = 0; k < kObjectCount; ++k) {
        ObjectFigures& object = figures.objects[k];
        for (double& c : object.mean) {
            // An object out of view has no pixels to divide by and gets a black mean, so its
            // distances in meanDelta are distances from black.
            c = object.pixels > 0 ? c / static_cast<double>(object.pixels) : 0.0;
        }
        const std::vector<double>& ratios = edges.againstAll[k];
        object.edges = static_cast<long>(ratios.size());
        object.medianContrast = Median(ratios, 0.5);
        object.lowContrast = Median(ratios, 0.1);
        object.surroundingsContrast = Median(edges.againstSurroundings[k], 0.5);
        const auto atThree = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r >= 3.0; });
        object.shareAtThree = ratios.empty() ? 0.0 : static_cast<double>(atThree) / static_cast<double>(ratios.size());
        for (std::size_t other = 0; other < kObjectCount; ++other) {
            figures.pairContrast[k][other] = Median(edges.againstObject[k][other], 0.5);
            figures.pairEdges[k][other] = static_cast<long>(edges.againstObject[k][other].size());
        }
    }
    for (int v = 0; v < kVisionCount; ++v) {
        for (std::size_t a = 0; a < kObjectCount; ++a) {
            for (std::size_t b = 0; b < kObjectCount; ++b) {
                const Vision vision = static_cast<Vision>(v);
                // The simulation is applied to the mean colour, not to each pixel. The table is
                // filled whole, though FormatFigures reads only the half with b above a.
                figures.meanDelta[static_cast<std::size_t>(v)][a][b] =
                    DeltaE2000(Simulate(figures.objects[a].mean, vision), Simulate(figures.objects[b].mean, vision));
            }
        }
    }
    return figures;
}

// Builds the report a piece at a time in one reused buffer, each piece appended before the next
// overwrites it; snprintf cuts a piece at 255 characters rather than overrun.
std::string FormatFigures(const FrameFigures& figures)
{
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "  %-9s %7s %6s   contrast with all around: %s   with the trench: median\n",
                  "object", "pixels", "edges", "median  10th pct  share >= 3:1");
    text += line;
    for (std::size_t k = 0; k < kObjectCount; ++k) {
        const ObjectFigures& o = figures.objects[k];
        std::snprintf(line, sizeof line, "  %-9s %7ld %6ld   %30.2f %9.2f %10.0f %%   %22.2f\n", kObjectNames[k],
                      o.pixels, o.edges, o.medianContrast, o.lowContrast, 100.0 * o.shareAtThree,
                      o.surroundingsContrast);
        text += line;
    }
    text += "  object beside object (median contrast, pairs):";
    for (std::size_t a = 0; a < kObjectCount; ++a) {
        for (std::size_t b = a + 1; b < kObjectCount; ++b) {
            const long pairs = figures.pairEdges[a][b];
            // Objects that never touch are left out, since their median of 0 would read as a
            // contrast.
            if (pairs > 0) {
                std::snprintf(line, sizeof line, "  %s/%s %.2f (%ld)", kObjectNames[a], kObjectNames[b],
                              figures.pairContrast[a][b], pairs);
                text += line;
            }
        }
    }
    text += "\n  CIEDE2000 between mean colours:";
    for (std::size_t a = 0; a < kObjectCount; ++a) {
        for (std::size_t b = a + 1; b < kObjectCount; ++b) {
            // Names are cut to four letters so that a pair, nine characters at most, fits the
            // 11-wide columns of the numbers below. The joined string is a temporary that lives
            // until snprintf returns, so its c_str() holds for the call.
            std::snprintf(line, sizeof line, " %11s", (std::string(kObjectNames[a]).substr(0, 4) + "/" +
                                                       std::string(kObjectNames[b]).substr(0, 4)).c_str());
            text += line;
        }
    }
    text += "\n";
    for (int v = 0; v < kVisionCount; ++v) {
        // Two spaces and 31 characters match the 33 of the heading above, which keeps each
        // vision's numbers under their pair. The pairs must be walked in the same order as in the
        // heading.
        std::snprintf(line, sizeof line, "  %-31s", VisionName(static_cast<Vision>(v)));
        text += line;
        for (std::size_t a = 0; a < kObjectCount; ++a) {
            for (std::size_t b = a + 1; b < kObjectCount; ++b) {
                std::snprintf(line, sizeof line, " %11.1f", figures.meanDelta[static_cast<std::size_t>(v)][a][b]);
                text += line;
            }
        }
        text += "\n";
    }
    return text;
}

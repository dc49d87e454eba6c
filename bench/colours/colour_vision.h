// How a frame's objects stand apart: relative luminance and the 3:1 contrast ratio of the web's
// accessibility guidelines, CIELAB with the CIEDE2000 difference, and the simulation of protanopia,
// deuteranopia and tritanopia by the matrices of Machado, Oliveira and Fernandes (2009, severity 1),
// applied to linear sRGB. Holds no state.
#pragma once

#include <array>
#include <string>
#include <vector>

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr int kVisionCount = 4;
const char* VisionName(Vision vision);

using Linear = std::array<double, 3>;  // linear sRGB, 0 to 1

Linear LinearFromByte(const unsigned char* rgb);
Linear Simulate(const Linear& colour, Vision vision);
double RelativeLuminance(const Linear& colour);
// (lighter + 0.05) / (darker + 0.05): 1 to 21.
double ContrastRatio(const Linear& a, const Linear& b);
// CIEDE2000 between two colours, through CIELAB under D65.
double DeltaE2000(const Linear& a, const Linear& b);

// A frame as read back: width x height pixels, RGB bytes, bottom row first.
struct RgbFrame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The objects told apart: a pixel is an object's when the frame drawn without that object differs
// there; one that changes for a gun, a missile or the beam and for the barriers shows that object
// through a barrier, and is the object's. The explosions' sparks are left out (they are neither);
// pixels that change for nothing are the surroundings: the trench and the dark.
constexpr int kObjectCount = 4;
constexpr std::array<const char*, kObjectCount> kObjectNames = {"guns", "barriers", "missiles", "beam"};

struct ObjectFigures {
    long pixels = 0;
    long edges = 0;                // pairs of side-by-side pixels, one the object's, one not (sparks aside)
    double medianContrast = 0.0;   // the median contrast ratio over those pairs
    double lowContrast = 0.0;      // the tenth percentile
    double shareAtThree = 0.0;     // the share of pairs at 3:1 or more
    double surroundingsContrast = 0.0;  // the median over the pairs whose other pixel is the surroundings
    Linear mean{};                 // the mean colour of its pixels
};

struct FrameFigures {
    std::array<ObjectFigures, kObjectCount> objects;
    // Pairs where one object's pixel stands beside another's: median contrast, and the count.
    std::array<std::array<double, kObjectCount>, kObjectCount> pairContrast{};
    std::array<std::array<long, kObjectCount>, kObjectCount> pairEdges{};
    // CIEDE2000 between the objects' mean colours, as seen with each kind of vision.
    std::array<std::array<std::array<double, kObjectCount>, kObjectCount>, kVisionCount> meanDelta{};
};

// full: the frame with everything; without[k]: the same frame drawn without object k; noExplosions:
// without the explosions.
FrameFigures MeasureFrame(const RgbFrame& full, const std::array<RgbFrame, kObjectCount>& without,
                          const RgbFrame& noExplosions);

// The figures as a table for a reader, one line a row.
std::string FormatFigures(const FrameFigures& figures);

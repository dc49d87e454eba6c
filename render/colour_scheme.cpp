// The two colour schemes and which one is drawn. Only SetColourScheme writes the current scheme.
#include "render/colour_scheme.h"

#include <array>

namespace {

struct SchemeRow {
    ColourScheme scheme;
    SchemeColours colours;
};

// The standard row holds the game's own colours, so that the standard scheme draws exactly as the
// game always has. The distinct row's trench is near black, which leaves room for lightness steps:
// barriers a light sky blue at 42 % opacity (so that what stands behind one still shows), guns a light amber
// lit on every face, missiles white and the beam yellow; the blue against the warm colours keeps the
// barriers apart from the rest for red- and green-blind eyes, lightness for blue-blind ones. Its
// missile facets alternate instead of taking random colours.
constexpr std::array<SchemeRow, kColourSchemeCount> kSchemes = {{
    {ColourScheme::Standard,
     {{0.4f, 0.4f, 0.45f},
      {0.45f, 0.45f, 0.4f},
      {1.0f, 0.4f, 0.0f},
      {1.0f, 0.2f, 0.0f},
      {1.0f, 0.5f, 0.3f},
      {0.7f, 0.1f, 0.0f},
      0.0f,
      true,
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {0.4f, 0.6f, 1.0f},
      {0.5f, 1.0f, 0.0f},
      0.0f,
      0.7f}},
    {ColourScheme::Distinct,
     {{0.06f, 0.06f, 0.08f},
      {0.16f, 0.16f, 0.2f},
      {1.0f, 0.8f, 0.3f},
      {1.0f, 0.72f, 0.2f},
      {1.0f, 0.88f, 0.5f},
      {0.85f, 0.6f, 0.15f},
      0.85f,
      false,
      {{1.0f, 1.0f, 1.0f}, {0.9f, 0.9f, 1.0f}},
      {1.0f, 0.9f, 0.2f},
      {0.7f, 1.0f, 1.0f},
      0.9f,
      0.42f}},
}};
static_assert(kSchemes[0].scheme == ColourScheme::Standard && kSchemes[1].scheme == ColourScheme::Distinct,
              "the rows stand in the order of the enum");

ColourScheme current = ColourScheme::Standard;

const SchemeRow& RowOf(ColourScheme scheme)
{
    return kSchemes[static_cast<std::size_t>(scheme)];
}

}  // namespace

const SchemeColours& ColoursOf(ColourScheme scheme)
{
    return RowOf(scheme).colours;
}

const char* ColourSchemeName(ColourScheme scheme)
{
    return kColourSchemeNames[static_cast<std::size_t>(scheme)];
}

bool ColourSchemeFromName(std::string_view name, ColourScheme* scheme)
{
    for (int i = 0; i < kColourSchemeCount; ++i) {
        if (name == kColourSchemeNames[static_cast<std::size_t>(i)]) {
            *scheme = static_cast<ColourScheme>(i);
            return true;
        }
    }
    return false;
}

void SetColourScheme(ColourScheme scheme)
{
    current = scheme;
}

ColourScheme CurrentColourScheme()
{
    return current;
}

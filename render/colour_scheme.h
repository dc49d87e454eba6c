// The colours the world is drawn in. The standard scheme is the game's own; the distinct scheme keeps
// the guns, barriers, missiles and beam apart from one another for red-, green- and blue-blind
// players alike (by lightness as well as hue) and each at 3:1 or more against the dark trench.
// The current scheme is written only by SetColourScheme; the models and the world view read it.
#pragma once

#include <string_view>

#include <array>

enum class ColourScheme { Standard, Distinct };
constexpr int kColourSchemeCount = 2;

// The schemes' names, in the enum's order: what the settings and the options screen say.
constexpr std::array<const char*, kColourSchemeCount> kColourSchemeNames = {"standard", "distinct"};

// Every colour a scheme sets, red, green and blue from 0 to 1.
struct SchemeColours {
    float panel[3];       // the trench's panel and rib, before the faces' shading
    float rib[3];
    float gunBase[3];     // the gun's base, barrel outside, muzzle face and bore, before shading
    float gunBarrel[3];
    float gunMuzzle[3];
    float gunBore[3];
    float leastShade;     // a gun face's shading factor is raised to this at least (0 leaves it as it is)
    bool randomMissile;   // true: each missile facet in a colour of the generator's (the standard look)
    float missile[2][3];  // otherwise the facets alternate between these two, with no draw made
    float beam[3];
    // A barrier of brightness e (1 nearest the ship, falling with distance) is drawn in
    // barrier x (barrierFloor + (1 - barrierFloor) x e), at barrierOpacity.
    float barrier[3];
    float barrierFloor;
    float barrierOpacity;
};

const SchemeColours& ColoursOf(ColourScheme scheme);

// "standard" and "distinct".
const char* ColourSchemeName(ColourScheme scheme);
// False for a name that is neither.
bool ColourSchemeFromName(std::string_view name, ColourScheme* scheme);

// From the next frame on. The models of both schemes are compiled at start-up, so a change costs
// nothing and draws no random number.
void SetColourScheme(ColourScheme scheme);
ColourScheme CurrentColourScheme();

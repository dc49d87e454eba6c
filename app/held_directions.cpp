// The arrows held and the moves of a direction pushed. State: the four arrows' held flags.
#include "app/held_directions.h"

#include <GL/freeglut.h>

namespace {

constexpr float kPushed = 0.5f;  // past half-way along an axis a direction counts as pushed

bool left = false;
bool right = false;
bool up = false;
bool down = false;

bool* ArrowFlag(int key)
{
    switch (key) {
    case GLUT_KEY_LEFT:
        return &left;
    case GLUT_KEY_RIGHT:
        return &right;
    case GLUT_KEY_UP:
        return &up;
    case GLUT_KEY_DOWN:
        return &down;
    default:
        return nullptr;
    }
}

// -1, 0 or 1: which way along one axis a direction is pushed.
int Side(float value)
{
    return value > kPushed ? 1 : (value < -kPushed ? -1 : 0);
}

}  // namespace

bool ArrowKeyDown(int key)
{
    bool* flag = ArrowFlag(key);
    if (flag != nullptr) {
        *flag = true;
    }
    return flag != nullptr;
}

bool ArrowKeyUp(int key)
{
    bool* flag = ArrowFlag(key);
    if (flag != nullptr) {
        *flag = false;
    }
    return flag != nullptr;
}

void ReleaseArrowKeys()
{
    left = right = up = down = false;
}

HeldDirection ArrowKeysDirection()
{
    return {static_cast<float>((right ? 1 : 0) - (left ? 1 : 0)), static_cast<float>((up ? 1 : 0) - (down ? 1 : 0))};
}

DirectionMoves MovesBetween(HeldDirection before, HeldDirection now)
{
    DirectionMoves result{};
    const int x = Side(now.x);
    const int y = Side(now.y);
    if (y != 0 && y != Side(before.y)) {
        result.moves[result.count++] = y > 0 ? ScreenCommand::Up : ScreenCommand::Down;
    }
    if (x != 0 && x != Side(before.x)) {
        result.moves[result.count++] = x > 0 ? ScreenCommand::Right : ScreenCommand::Left;
    }
    return result;
}

// The GLUT window that the GL test binaries open before their tests run.
#pragma once

int TestWindowId();

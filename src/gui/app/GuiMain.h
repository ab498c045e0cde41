#pragma once

namespace ovr {
// Starts the window on the installation in AppDir and runs the event loop.
int RunGui(int argc, char** argv);
} // namespace ovr

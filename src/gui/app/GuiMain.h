#pragma once

namespace ovr {

class TovrApplication;

// Starts the window on the installation in AppDir and runs the event loop.
int RunGui(int argc, char** argv);
// The same on an application object made by the caller (a benchmark's, which watches the events).
int RunMainWindow(TovrApplication& app);

} // namespace ovr

// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/PlotModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace korvane {

namespace {

constexpr const char* kModuleName = "korvane-plot.so";

// Beside the program first, so that a build tree uses its own module; then where an
// installation puts it, relative to the program (the prefix may be chosen at install time)
// and as configured.
std::vector<std::filesystem::path> ModulePlaces() {
    std::vector<std::filesystem::path> places;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(program.parent_path() / kModuleName);
        places.push_back(program.parent_path() / KORVANE_PLOT_MODULE_FROM_BIN / kModuleName);
    }
    places.push_back(std::filesystem::path(KORVANE_PLOT_MODULE_DIR) / kModuleName);
    return places;
}

DrawPlotEntry LoadEntry(std::string& error) {
    for (const std::filesystem::path& place : ModulePlaces()) {
        std::error_code missing;
        if (!std::filesystem::exists(place, missing))
            continue;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = "cannot load the plot module: " + std::string(dlerror());
            return nullptr;
        }
        // the module stays loaded: Qt's libraries must outlive the process's last message
        if (void* entry = dlsym(module, kDrawPlotEntryName))
            return reinterpret_cast<DrawPlotEntry>(entry);
        error = "cannot load the plot module: " + std::string(dlerror());
        return nullptr;
    }
    error = std::string("cannot load the plot module: ") + kModuleName +
            " is neither beside the program nor in " KORVANE_PLOT_MODULE_DIR;
    return nullptr;
}

} // namespace

std::string DrawPlot(const PlotData& data, PlotKind kind, PlotSize size, std::string& file) {
    std::string error;
    if (const DrawPlotEntry entry = LoadEntry(error))
        entry(data, kind, size, file, error);
    return error;
}

} // namespace korvane

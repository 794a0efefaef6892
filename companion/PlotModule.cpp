// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/PlotModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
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

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

DrawPlotsEntry LoadEntry(std::string& error) {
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
        if (void* entry = dlsym(module, kDrawPlotsEntryName))
            return reinterpret_cast<DrawPlotsEntry>(entry);
        error = "cannot load the plot module: " + std::string(dlerror());
        return nullptr;
    }
    error = std::string("cannot load the plot module: ") + kModuleName +
            " is neither beside the program nor in " KORVANE_PLOT_MODULE_DIR;
    return nullptr;
}

} // namespace

std::optional<PlotKind> PlotKindOfName(const std::string& path) {
    if (EndsWith(path, ".svg"))
        return PlotKind::Svg;
    if (EndsWith(path, ".png"))
        return PlotKind::Png;
    return std::nullopt;
}

std::string DrawPlots(const StudyModel& model, const FunctionValues& values, PlotSize size,
                      std::vector<PlotFile>& files, const CompareModel* comparison) {
    std::string error;
    if (const DrawPlotsEntry entry = LoadEntry(error))
        entry(model, values, size, files, error, comparison);
    return error;
}

} // namespace korvane

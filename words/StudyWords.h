// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "run/USearchRun.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The words of the study window, which read as a lab report does: J′ and ≥ where the trace of
// korvane-table writes J' and >=, and the Russian forms a count asks for. The trace keeps its
// own words.

// The form of a word after the count n, as Russian chooses it by the last two digits: one for
// 1, 21, 101, few for 2 to 4, 22, 104, many for 0, 5 to 20, 25, 111.
std::string CountWord(std::int64_t n, std::string_view one, std::string_view few,
                      std::string_view many);

// A number at 6 significant digits (or as many as given) with the separator, trailing zeros
// dropped: "0,44", "1,41783"; below 10^-4 and from 10^6 on as "4,5·10⁻⁶".
std::string ShortNumber(double value, char separator, int digits = 6);

// A number at 17 significant digits with the separator, as exact as a double is: a copied value
// reads back to the same double.
std::string FullNumber(double value, char separator);

// What a record is: "начало", "шаг 3", "проверка после 1 сдвига".
std::string StudyPhaseText(Phase phase, std::int64_t number);

// The row that stands for start-up tests left out: "… ещё 21 сдвиг x2 на Eps …".
std::string StudyLeftOutText(std::size_t leftOut);

// What a picture of a long run says of the iterates it draws: "показаны 2600 из 500000 итераций".
std::string StudyShownText(std::size_t shown, std::size_t total);

// What the window shows while a run goes on: "Метод Ньютона: 120 000 вычислений…", the method
// named by its card; before the methods begin, "Поиск…".
std::string StudyProgressText(const MethodDescription* method, std::int64_t evaluations);

// What the window shows of a run, a report or an export cancelled before it ended.
inline constexpr const char* kStudyRunCancelled = "Прогон отменён";
inline constexpr const char* kStudyReportCancelled = "Отчёт отменён: файл не изменён";
inline constexpr const char* kStudyExportCancelled = "Запись отменена: файл не изменён";
// What keeps a report or an export from starting while a run goes on.
inline constexpr const char* kStudyRunInHand = "Идёт прогон: дождитесь его конца или отмените его";
// A run, a report or an export that the memory did not suffice for.
inline constexpr const char* kStudyOutOfMemory = "Не хватило памяти: прогон прерван";

// A rule in the window's words, said of the function named by symbol: the parabola's vertex is
// v, Newton's iterates are uₖ and uₖ₊₁, and u is the point a method returns.
std::string StudyRuleText(Rule rule, FunctionSymbol symbol);

// A recorded value's name as a column of the steps table shows it.
std::string StudyRoleText(ValueRole role, FunctionSymbol symbol);

// The same name in the CSV export of the steps, in ASCII: "J(x1)", "J'(u_k)", "u_k+1".
std::string StudyRoleField(ValueRole role, FunctionSymbol symbol);

// A text written in the trace's signs (an end, a fault) in the window's: J′, J″, ≥, ≤, and
// a minus sign where the text subtracts.
std::string StudySigns(std::string_view text);

// What a picture of a long comparison says of the points it draws: "показаны 2600 из 6500 точек".
std::string StudyShownPointsText(std::size_t shown, std::size_t total);

// What the report's comparison across Eps says where it shows of each method only the first and
// the last atEnds rows.
std::string CompareShortenedText(std::size_t atEnds);

} // namespace korvane

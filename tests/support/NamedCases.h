// What every table of named test cases shares: a case's Name is what GoogleTest prints for it and the
// name of its test. A test file brings PrintTo into the namespace of its cases (using
// NamedCases::PrintTo;), where GoogleTest looks for it, and passes CaseName to
// INSTANTIATE_TEST_SUITE_P.
#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace NamedCases {

template <class TCase>
concept Named = requires(const TCase& Case)
{
    {
        Case.Name
        } -> std::convertible_to<std::string>;
};

template <Named TCase> void PrintTo(const TCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

struct TCaseName
{
    template <class TInfo> std::string operator()(const TInfo& Info) const { return std::string(Info.param.Name); }
};

} // namespace NamedCases

inline constexpr NamedCases::TCaseName CaseName {};

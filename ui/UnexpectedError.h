// An exception that is none of the program's own errors (std::bad_alloc, say, thrown inside Qt's
// frames) leaves Qt in a state nobody can vouch for, so it is not reported in a box and survived: the
// program says what it was in one line on stderr and ends with exit code 1. On Windows, where a program
// started from the desktop has no stderr, the line is shown in a message box instead
// (UnexpectedErrorWindows.cpp).
#pragma once

#include <exception>

[[noreturn]] void EndOnUnexpectedError(std::exception_ptr Error) noexcept;

// What Error says of itself: what() of a std::exception, or a fixed text for anything else. Allocates
// nothing, since memory may be what ran out.
const char* UnexpectedErrorWhat(std::exception_ptr Error) noexcept;

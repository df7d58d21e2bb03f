// The common base of the program's error kinds.
//
// Every failure a button can meet is raised as one of these and travels up to the window's event
// dispatch, where the error display shows Message(). The message is kept in UTF-16, the form the
// window's fields hold, so a text quoted in a message survives byte for byte, whatever it contains.
#pragma once

#include <exception>
#include <string>

class EError : public std::exception
{
public:
    explicit EError(std::u16string Message);

    const std::u16string& Message() const noexcept { return FMessage; }

    // The message in UTF-8, for diagnostics; an unpaired surrogate becomes U+FFFD here only.
    const char* what() const noexcept override { return FWhat.c_str(); }

private:
    std::u16string FMessage;
    std::string FWhat;
};

#pragma once
#include "safe_file.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace skelvora {

// Every failure the catalogue core reports. The message is meant for the
// user as it stands; the general error report adds the full stop.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // A message that quotes bytes of a file: Before + Quoted + After. The
    // quoted bytes are in the file's code page, which only the program knows;
    // what() shows every byte outside printable ASCII escaped as \xNN.
    struct Quote {
        std::string Before;
        std::string Quoted;
        std::string After;
    };
    explicit CatalogueError(Quote quote);
    const std::optional<Quote>& quote() const { return quote_; }

private:
    std::optional<Quote> quote_;
};

// A packed date-time whose fields form no valid moment.
class InvalidMoment : public CatalogueError {
public:
    using CatalogueError::CatalogueError;
};

// Bytes quoted from a file with the control bytes (and, when asciiOnly, every
// byte of 128 and above) written as \xNN.
std::string EscapeBytes(std::string_view bytes, bool asciiOnly);

}  // namespace skelvora

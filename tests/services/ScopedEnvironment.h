/*
 * Changes a variable for the whole process, so objects for the same name must be destroyed in
 * reverse order of creation to bring back the first value.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/** Sets (or, with no value, removes) one environment variable and restores it on destruction. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::string variableName, std::optional<std::string> value)
        : name (std::move (variableName))
    {
        /* Copied before apply, since setenv may invalidate the pointer; an unset variable stays
           nullopt, distinct from an empty one. */
        if (const auto* old = std::getenv (name.c_str()))
            previous = old;

        apply (value);
    }

    ~ScopedEnvironment() { apply (previous); }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    void apply (const std::optional<std::string>& value) const
    {
        if (value.has_value())
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

// A scoped guard for the environment variables a test sets (a private XDG_CONFIG_HOME, HOME, …): it
// notes each variable's value, or that it was not set, the first time it is given the variable, and puts
// each back when it goes, whatever way the test leaves (a failed assertion returns early).
//
//     KeepEnv env;
//     env.set("XDG_CONFIG_HOME", folder);      // kept, then set
//     KeepEnv home("HOME");                    // kept only: the test sets or unsets it itself
//
// Restoring is only of the variables: a library that read one and keeps what it found (the
// preferences' cache) is the test's to reset.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KeepEnv {
  public:
    template <class... Names> explicit KeepEnv(const Names&... names) { (keep(names), ...); }
    ~KeepEnv() { restore(); }
    KeepEnv(const KeepEnv&) = delete;
    KeepEnv& operator=(const KeepEnv&) = delete;

    // Keeps the variable (when not kept yet) and sets it to the value, or unsets it.
    void set(const char* name, const std::string& value) {
        keep(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        keep(name);
        unsetenv(name);
    }

    // Puts every kept variable back now, the last kept first; the guard then keeps none.
    void restore() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
        saved_.clear();
    }

  private:
    void keep(const char* name) {
        for (const auto& s : saved_)
            if (s.first == name) return;
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A scoped guard for what a test changes of the global record or of a library's own record: it
// copies the fields it is given when it is made and puts each back when it goes, whatever way the test
// leaves (a failed assertion returns early). One guard takes any number of fields of any type:
//
//     KeepState keep(mainglobals.valuecore.itemdelimiter, mainglobals.hooks.command, mainglobals.seams);
//     mainglobals.valuecore.itemdelimiter = ';';
//
// It restores values only: a handle the test made and left in a kept field is the test's to dispose
// of, and a handle that was kept must still be live when the guard puts it back.
#pragma once
#include <tuple>

template <class... T> class KeepState {
  public:
    explicit KeepState(T&... fields) : fields_(fields...), saved_(fields...) {}
    ~KeepState() { fields_ = saved_; }
    KeepState(const KeepState&) = delete;
    KeepState& operator=(const KeepState&) = delete;

    // The values the fields had when the guard was made.
    const std::tuple<T...>& saved() const { return saved_; }

  private:
    std::tuple<T&...> fields_;
    std::tuple<T...> saved_;
};

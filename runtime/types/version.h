// The runtime's version: the one number the about box, the crash log and the files the runtime
// writes give, unless the application's information list names its own.
#pragma once

inline constexpr char kShortVersion[] = "4.82b4";

// The system profiler: a report of the machine's hardware, in the two forms a profiler command prints.
//
// The facts come from uname, /proc/cpuinfo, /proc/meminfo, /sys/devices/system/cpu and
// /sys/class/dmi/id; a fact this machine does not give (or does not let this user read) is left out of
// the report. The plain form is lines of "Label: value" under the headings "Hardware:" and "Hardware
// Overview:", with line feeds. The XML form is a property list: an array of one dictionary holding
// "_dataType" (the data type asked for) and "_items", an array of one dictionary of the facts under
// their keys. Each key and label:
//
//   machine_name             Model Name            vendor and product, else "Linux" and the architecture
//   machine_model            Model Identifier      the product name, else the architecture
//   cpu_type                 Processor Name        the processor's model name
//   number_processors        Number of Processors  an integer: the processors online
//   current_processor_speed  Processor Speed       "2.40 GHz"
//   physical_memory          Memory                "16 GB" (or "512 MB")
//   boot_rom_version         Boot ROM Version      the firmware's version
//   serial_number            Serial Number
//   platform_UUID            Hardware UUID         the product UUID, else the machine id as a UUID
//   l2_cache, l3_cache       L2 Cache, L3 Cache    "256 KB", "8 MB"
//
// A data type other than "hardware" gives an empty array (plain: nothing). Thread-safe.
#pragma once
#include <string>

inline constexpr const char* kSystemProfilerHardware = "hardware";

// The report of the data type in the plain or the XML form. False when no report can be made.
bool SystemProfilerReport(const std::string& datatype, bool xml, std::string* out);

// Tests may stand a report maker of their own in for this machine's (nullptr: the machine's again);
// SystemProfilerReport then answers what it answers.
using SystemProfilerProc = bool (*)(const std::string& datatype, bool xml, std::string* out);
void SetSystemProfilerProc(SystemProfilerProc proc);

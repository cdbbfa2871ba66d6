// The dial command (see dialRT.h).
#include "runtime/osservices/dialRT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/osservices/probesRT.h"

#include "platform/media/SoundData.h"
#include "platform/media/SoundOutput.h"
#include "platform/process/SystemLog.h"
#include "platform/resources/Resources.h"
#include "platform/serial/SerialPorts.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr ResType kSoundType = FourCC("snd ");
constexpr int16_t kDefaultModemCommand = 2;  // item of list 1005

// The log switch: the last word of the settings record.
bool logging() {
    const Handle s = mainglobals.recordstore.settings;
    if (!HandleIsLive(s) || GetHandleSize(s) < 2) return false;
    int16_t w = 0;
    std::memcpy(&w, HandlePtr(s) + GetHandleSize(s) - 2, sizeof w);
    return w != 0;
}

void log(const std::string& line) {
    if (logging()) WriteSystemLog(kSystemLogNotice, line.c_str());
}

// The resource of the key (upper-cased), 0 for a character that plays none.
int16_t toneof(uint8_t c) {
    c = uint8_t(std::toupper(c));
    if (c >= '0' && c <= '9') return int16_t(kToneDigits + (c - '0'));
    if (c >= 'A' && c <= 'D') return int16_t(kToneLetters + (c - 'A'));
    if (c == '*') return kToneStar;
    if (c == '#') return kTonePound;
    return 0;
}

void tonesplayed(SndChannel, int32_t) {
    osservicesown().tonesplayed = true;
}

// The tones of the number on one channel. Each tone sounds until the next one stops it (10 ticks, and
// 60 more for each comma between them); the last one plays to its end. Returns when it has.
int16_t playtones(const std::string& number) {
    struct Step {
        SampledSound sound;
        uint32_t ticks = 0;  // until the next tone, 0 for the last
    };
    std::vector<Step> steps;
    uint32_t lead = 0;  // the pause of the commas before the first tone
    for (uint8_t c : number) {
        if (c == ',') {
            if (steps.empty())
                lead += kCommaTicks;
            else
                steps.back().ticks += kCommaTicks;
            continue;
        }
        const int16_t id = toneof(c);
        if (!id) continue;
        Size length = 0;
        const uint8_t* data = GetAppResource(kSoundType, id, &length);
        Step step;
        // A tone that cannot be played ends the number there: the tones before it sound.
        if (!data || SndResourceFormat(data, size_t(length)) != 2 ||
            DecodeSndResource(data, size_t(length), &step.sound) != 0) {
            putresultitem(kResultSoundNotPlayable);
            break;
        }
        step.ticks = kToneTicks;
        steps.push_back(std::move(step));
    }
    if (steps.empty()) return 0;
    steps.back().ticks = 0;
    // Commas before the first tone wait before it as silence (the step's time grows by as much).
    Step& first = steps.front();
    first.sound.frames.insert(first.sound.frames.begin(), size_t(first.sound.rate * lead / 60), int16_t(0));
    if (first.ticks) first.ticks += lead;
    SndChannel channel = 0;
    if (SndNewChannel(&channel, tonesplayed) != 0) return 0;
    std::atomic<bool>& played = osservicesown().tonesplayed;
    played = false;
    uint32_t total = 0;
    for (Step& s : steps) {
        if (s.ticks) {
            // Cut at the next tone, or held to it with silence.
            s.sound.frames.resize(size_t(s.sound.rate * s.ticks / 60), 0);
            total += s.ticks;
        } else {
            total += uint32_t(s.sound.frames.size() * 60 / s.sound.rate) + 1;
        }
        SndPlaySound(channel, std::move(s.sound));
    }
    SndCallBack(channel, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(total * 1000 / 60 + 1000);
    while (!played && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SndDisposeChannel(channel);
    return 0;
}

int16_t dialmodem(const std::string& number, const std::string& command) {
    MainGlobals& g = mainglobals;
    const uint32_t control = uint32_t(g.appshell.serialControl);
    std::string dial = command + number;
    if (control & kSerialReturnBit) dial += '\r';
    const bool on = logging();
    const std::string path = SerialFindDevice(control & kSerialPrinterPort ? kSerialRS232 : kSerialModem, on);
    if (path.empty()) return kErrDialFailed;
    // A port still open from the last dial is closed first.
    checkdialing(1, TickCount());
    const int32_t fd = BSDOpenSerialPort(path.c_str(), control, on);
    if (fd < 0) return kErrDialFailed;
    bool sent = false;
    for (int32_t attempt = 1; attempt <= kDialAttempts && !sent; attempt++) {
        char line[64];
        std::snprintf(line, sizeof line, "Dialing Modem: Attempt #%d...\n", int(attempt));
        log(line);
        const int64_t n = SerialWrite(fd, reinterpret_cast<const uint8_t*>(dial.data()), dial.size());
        if (n < 0) {
            char error[160];
            std::snprintf(error, sizeof error, "Error writing to device - %s(%d).\n", std::strerror(errno),
                          errno);
            log(error);
        } else {
            char wrote[64];
            std::snprintf(wrote, sizeof wrote, "Wrote %ld bytes: ", long(n));
            log(wrote + ("\"" + std::string(LogString(dial.c_str())) + "\"\n"));
            sent = n == int64_t(dial.size());
        }
    }
    if (!sent) {
        SerialClosePort(fd, on);
        return kErrDialFailed;
    }
    const uint32_t commas = uint32_t(std::count(dial.begin(), dial.end(), ','));
    g.appshell.dialport = fd;
    g.appshell.dialclose = TickCount() + uint32_t(g.appshell.dialingTime) + kCommaCloseTicks * commas;
    return 0;
}

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

}  // namespace

int16_t comdial(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom + 1;
    Str255 number = {0};
    int32_t used = 0;
    if (!endatom(a->id)) {
        if (int16_t err = evalstring(context, a, script, vars, false, &used, number)) return err;
        a += used;
    }
    if (endatom(a->id)) return playtones(text(number));
    if (a->id != atom_with || a[1].id != atom_modem) return kErrBadParameter;
    a += 2;
    Str255 command = {0};
    if (endatom(a->id)) {
        const StringPtr item = upstrsrc(kDefaultModemCommand);
        std::memcpy(command, item, size_t(item[0]) + 1);
    } else {
        if (int16_t err = evalstring(context, a, script, vars, false, &used, command)) return err;
        a += used;
        if (!endatom(a->id)) return kErrBadParameter;
    }
    return dialmodem(text(number), text(command));
}

void checkdialing(int16_t force, uint32_t now) {
    MainGlobals& g = mainglobals;
    if (!g.appshell.dialport) return;
    if (!force && now <= g.appshell.dialclose) return;
    SerialClosePort(g.appshell.dialport, logging());
    g.appshell.dialport = 0;
    g.appshell.dialclose = 0;
}

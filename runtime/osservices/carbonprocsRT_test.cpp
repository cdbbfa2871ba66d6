// The callback table's fixed slots: the unused ones, the standard library's, the runtime's own, the
// forwarders, and the discard predicate.
#include "runtime/osservices/carbonprocsRT.h"

#include "runtime/appshell/findRT_show.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/mousetools/createRT_text.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/fieldRT.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/types/errors.h"
#include "runtime/filesystem/bynameRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/askRT.h"
#include "runtime/dialogmenus/programRT.h"
#include "runtime/picturesio/bitsprocRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/rendering/widgetRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/media/PsndRT.h"
#include "runtime/media/PtuneRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/dialogmenus/iconpickRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/picturesio/filtereditRT.h"
#include "runtime/picturesio/upropeditRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/graphicRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Checks the table from an external's side: the tests build it with initcarbonprocs, compare
// entries by address, and call a number of them after casting back to the real signature. The
// template repeats the table's own cast so that both sides of a comparison have the same type.
// Because building replaces the pointer in the shell's record, the tests that build hand that
// pointer to KeepState first. Slot numbers are mostly written as literals, so a changed constant
// shows up as a failure instead of moving along with the test.
template <typename F> CarbonProc proc(F* f) {
    return reinterpret_cast<CarbonProc>(f);
}

// Samples entries from the whole range of numbers, then calls a few whose effect without any
// surrounding work is known.
TEST(CarbonProcs, SlotsHoldTheirRoutines) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    EXPECT_EQ(initcarbonprocs(), 0);
    // This reads through the published pointer, as an external does, while most checks below use
    // getproc; together they show that both lead to the same table.
    EXPECT_EQ(mainglobals.appshell.carbonproctable[124], proc(&::malloc));
    // These are the nearest numbers outside the table on either side, 518 and -1.
    for (int16_t slot : {517 + 1, -1}) EXPECT_EQ(getproc(slot), nullptr) << slot;
    EXPECT_EQ(getproc(39), proc(&Psys7RTwildwild));
    EXPECT_EQ(getproc(43), proc(&Psys7RTidleproc));
    EXPECT_EQ(getproc(71), proc(&addvir));
    EXPECT_EQ(getproc(127), proc(&::free));
    EXPECT_EQ(getproc(442), proc(&::strlen));
    EXPECT_EQ(getproc(123), proc(&mysprintf));
    EXPECT_EQ(getproc(175), proc(&getpicture));
    // Routines of the later slots: the indenter, the text engine, the object handlers.
    EXPECT_EQ(getproc(81), proc(&xtv4indent));
    EXPECT_EQ(getproc(184), proc(&WENew));
    EXPECT_EQ(getproc(209), proc(&WEGetTextLength));
    EXPECT_EQ(getproc(397), proc(&wenewpacktext));
    EXPECT_EQ(getproc(479), proc(&newgetlongpath));
    EXPECT_EQ(getproc(80), proc(&imagedit));
    EXPECT_EQ(getproc(114), proc(&destview));
    EXPECT_EQ(getproc(231), proc(&getpath));
    EXPECT_EQ(getproc(227), proc(&xask));
    EXPECT_EQ(getproc(229), proc(&xanswerfile));
    EXPECT_EQ(getproc(230), proc(&xanswerfolder));
    EXPECT_EQ(getproc(480), proc(&xanswerfilelong));
    EXPECT_EQ(getproc(232), proc(&xanswerprogram));
    EXPECT_EQ(getproc(233), proc(&importimageshort));
    EXPECT_EQ(getproc(288), proc(&widget));
    EXPECT_EQ(getproc(181), proc(&PcreateRTweautotext));
    // The entry must be cast back to its own signature before the call, since calling through
    // CarbonProc with another type is undefined in C++.
    EXPECT_EQ(reinterpret_cast<int16_t (*)()>(getproc(181))(), 1);
    EXPECT_EQ(getproc(289), proc(&_WEDontErase));
    // The callbacks of the lasso's mask, the sound channels, the tune player and the live drag.
    EXPECT_EQ(getproc(36), proc(&PpaintRTmatchproc));
    EXPECT_EQ(getproc(47), proc(&PsndRTcallproc));
    EXPECT_EQ(getproc(48), proc(&PsndRTbackproc));
    EXPECT_EQ(getproc(270), proc(&PtuneRTcallproc));
    EXPECT_EQ(getproc(478), proc(&PeditRTRedrawForDrag));
    EXPECT_EQ(getproc(320), proc(&GetSegmentDirection));
    EXPECT_EQ(getproc(250), proc(&shufflepicture));
    // The gathering pass's procedures, called through the table outside a pass, gather nothing.
    EXPECT_EQ(getproc(19), proc(&PscrapRTgathertext));
    EXPECT_EQ(getproc(28), proc(&PscrapRTgathercom));
    const Rect r{0, 0, 10, 10};
    reinterpret_cast<void (*)(GrafVerb, const Rect*)>(getproc(21))(kQDGrafVerbFrame, &r);
    reinterpret_cast<void (*)(Point)>(getproc(20))(Point{5, 5});
    reinterpret_cast<void (*)(int16_t, int16_t, Handle)>(getproc(28))(140, 0, nilhandle);
    EXPECT_EQ(getproc(361), proc(&HandleStreamPicture));
    // This one is called by name, not through its slot; its address in slot 320 was compared
    // above.
    EXPECT_FALSE(GetSegmentDirection(0, nullptr));
    OSType flavour = 0;
    EXPECT_EQ(HandleStreamPicture(0, &flavour, nilhandle, WEObjectReference{}), noErr);
    // Without a queue to serve, the channels' call-backs called through the table do nothing.
    reinterpret_cast<void (*)(SndChannel, int32_t)>(getproc(47))(0, 3);
    reinterpret_cast<void (*)(SndChannel, int32_t)>(getproc(48))(0, 0);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, red{0xFFFF, 0, 0};
    // Starting at -1 ensures that neither of the expected results, 0 for white and 1 for red, can
    // be left over from the initial value.
    int32_t position = -1;
    EXPECT_TRUE(reinterpret_cast<bool (*)(const RGBColor*, int32_t*)>(getproc(36))(&white, &position));
    EXPECT_EQ(position, 0);
    // Only the position is checked for red; the answer of this call is dropped.
    reinterpret_cast<bool (*)(const RGBColor*, int32_t*)>(getproc(36))(&red, &position);
    EXPECT_EQ(position, 1);
}

// The find rectangle's hook, the paste's comment procedure, the colour-table pass's bits procedure, the
// automatic-text answer and the text engine's Unicode fallback, called through their slots.
TEST(CarbonProcs, TheLoneRoutinesAnswerThroughTheTable) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    // The steps below overwrite these three globals: the find rectangle, the kind of the paste and
    // the clipboard's colour table.
    KeepState<Rect, int16_t, Handle> state{
        mainglobals.appshell.findrect, mainglobals.rendering.paint.pastekind, mainglobals.commands.clipclut};
    // ASSERT ends the test here if the build fails, because the rest calls whatever the slots
    // hold.
    ASSERT_EQ(initcarbonprocs(), 0);
    for (const auto& [slot, routine] : std::initializer_list<std::pair<int16_t, CarbonProc>>{
             {29, proc(&PscrapRTgrabits)},
             {34, proc(&PfindRTmyhook)},
             {37, proc(&PpaintRTgathercom)},
             {181, proc(&PcreateRTweautotext)},
             {182, proc(&weoldstupidtext)},
             {322, proc(&_WEUnicodeToTextFallbackProc)},
             {336, proc(&PeditRTRedrawScrollbarsAfterExpand)},
             {388, proc(&PeditRTRedrawForLiveResize)},
             {395, proc(&PappRTExpandCollapseWindowProc)},
             {396, proc(&weoldstupidertext)},
             {451, proc(&PeditRTHandleDiskEvent)}})
        EXPECT_EQ(getproc(slot), routine) << slot;

    // The hook unites into the find rectangle; the empty one takes the first rectangle whole.
    mainglobals.appshell.findrect = Rect{32767, 32767, -32768, -32768};
    // The rectangle set just above is inside out, with top and left at the largest 16-bit value
    // and bottom and right at the smallest. A union by smallest and largest side therefore takes
    // over the first rectangle unchanged.
    const auto hook = reinterpret_cast<void (*)(const Rect*)>(getproc(34));
    const Rect a{10, 20, 30, 40}, b{5, 30, 25, 60};
    // Turns a rectangle into an array so that all four sides can be compared in one check.
    const auto sides = [](const Rect& r) { return std::array<int16_t, 4>{r.top, r.left, r.bottom, r.right}; };
    hook(&a);
    EXPECT_EQ(sides(mainglobals.appshell.findrect), sides(a));
    // Uniting a with b takes the smaller top and left and the larger bottom and right: min(10, 5)
    // = 5, min(20, 30) = 20, max(30, 25) = 30 and max(40, 60) = 60.
    hook(&b);
    EXPECT_EQ(sides(mainglobals.appshell.findrect), (std::array<int16_t, 4>{5, 20, 30, 60}));

    // Only the lasso comment makes the paste a lasso's.
    const auto comment = reinterpret_cast<void (*)(int16_t, int16_t, Handle)>(getproc(37));
    // A known kind is set first, so the comment of kind 130 can be seen to leave it alone before
    // kLassoComment changes it.
    mainglobals.rendering.paint.pastekind = kPastedRect;
    comment(130, 0, nilhandle);
    EXPECT_EQ(mainglobals.rendering.paint.pastekind, kPastedRect);
    comment(kLassoComment, 0, nilhandle);
    EXPECT_EQ(mainglobals.rendering.paint.pastekind, kPastedLasso);

    // The first 8-bit pixel map with colours fills the empty clipboard table; later ones leave it.
    using Bits = void (*)(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle);
    const auto grab = reinterpret_cast<Bits>(getproc(29));
    // A handle of size 0 is the empty table that the procedure is willing to fill.
    mainglobals.commands.clipclut = NewHandle(0);
    CTabHandle colours = NewCTable(2);
    const RGBColor red{0xFFFF, 0, 0};
    SetCTabEntry(colours, 1, &red);
    PixMap pm{};
    uint8_t pixel = 1;
    pm.baseAddr = &pixel;
    // The high bit of rowBytes tells QuickDraw that the record is a PixMap and not a BitMap, which
    // is why the pointer can be passed as a BitMap below. The low bits hold the real row length, 1
    // byte.
    pm.rowBytes = int16_t(0x8000 | 1);
    pm.bounds = Rect{0, 0, 1, 1};
    // The first call uses a depth of 1 with everything else valid, so the depth alone explains why
    // nothing is taken. The same record is then used again at depth 8.
    pm.pixelSize = 1;
    pm.pmTable = colours;
    const Rect one{0, 0, 1, 1};
    grab(reinterpret_cast<const BitMap*>(&pm), &one, &one, 0, RgnHandle{});
    EXPECT_EQ(GetHandleSize(mainglobals.commands.clipclut), 0) << "not 8 bits deep";
    pm.pixelSize = 8;
    grab(reinterpret_cast<const BitMap*>(&pm), &one, &one, 0, RgnHandle{});
    // The size is asserted before the contents are compared, since comparing bytes of a table that
    // was not filled would read past its end. The comparison covers as many bytes as colours
    // holds; anything after them in the 2064 is not checked.
    ASSERT_EQ(GetHandleSize(mainglobals.commands.clipclut), 2064);
    EXPECT_EQ(std::memcmp(HandlePtr(mainglobals.commands.clipclut), HandlePtr(colours),
                          size_t(GetHandleSize(colours))),
              0);
    // Flipping all bits of the first byte makes the clipboard table differ from colours. If the
    // next call copied the colours again, the byte would match once more and the check after it
    // would fail.
    HandlePtr(mainglobals.commands.clipclut)[0] ^= 0xFF;
    grab(reinterpret_cast<const BitMap*>(&pm), &one, &one, 0, RgnHandle{});
    EXPECT_NE(HandlePtr(mainglobals.commands.clipclut)[0], HandlePtr(colours)[0]) << "a table there stays";
    DisposeHandle(mainglobals.commands.clipclut);
    DisposeHandle(colours);

    EXPECT_EQ(reinterpret_cast<int16_t (*)()>(getproc(181))(), 1);

    // The object replacement character alone becomes the object byte; anything else is unmappable.
    using Fallback =
        int32_t (*)(const uint16_t*, uint32_t, uint32_t*, uint8_t*, uint32_t, uint32_t*, void*, const void*);
    const auto fallback = reinterpret_cast<Fallback>(getproc(322));
    // The text is UTF-16 and the lengths passed below count bytes: 2 covers one unit of the array,
    // 4 covers both.
    const uint16_t object[] = {0xFFFC, 0xFFFC}, letter = 'A';
    uint8_t out[4] = {};
    // Both counts start at 9, a value no check expects, so a routine that failed to set them would
    // be noticed.
    uint32_t read = 9, written = 9;
    EXPECT_EQ(fallback(object, 2, &read, out, 4, &written, nullptr, nullptr), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(written, 1u);
    // With room for 0 bytes, even the one character that can be converted is refused, and with a
    // different error from text that cannot be converted.
    EXPECT_EQ(fallback(object, 2, &read, out, 0, &written, nullptr, nullptr), kTECFallbackBufferFullErr);
    // The two refused inputs are a pair of object characters and a single ordinary letter. Both
    // must report nothing read and nothing written, although the calls before may have left other
    // counts.
    for (const auto& [source, bytes] : {std::pair{object, 4u}, std::pair{&letter, 2u}}) {
        EXPECT_EQ(fallback(source, bytes, &read, out, 4, &written, nullptr, nullptr),
                  kTECUnmappableElementErr);
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(written, 0u);
    }
}

// The routines of the libraries above come from start-up, for their own slots only.
TEST(CarbonProcs, StartUpHandsInTheSlotsOfTheLibrariesAbove) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    // Any two different non-null addresses would do here: the slots that receive them are compared
    // and not called.
    const CarbonProc a = proc(&mysprintf), b = proc(&mysscanf);
    // Three entries should be stored and three ignored: the null one for the address picker, and
    // those for slots 124 and 0, which start-up may not fill.
    const CarbonProcEntry later[] = {{kSlotXCmdCallback, a},
                                     {kSlotXCmdCallbackToo, a},
                                     {kSlotSendXrtnEvent, b},
                                     {kSlotAddressPicker, nullptr},
                                     {124, b},
                                     {0, a}};
    ASSERT_EQ(initcarbonprocs(later), 0);
    EXPECT_EQ(getproc(275), a);
    EXPECT_EQ(getproc(440), a);
    EXPECT_EQ(getproc(259), b);
    // The null entry left the filler in place, so the slot still answers an error instead of being
    // null.
    EXPECT_EQ(getproc(513), proc(&noroutine));
    EXPECT_EQ(getproc(124), proc(&::malloc));
    EXPECT_EQ(getproc(0), proc(&noroutine));
    // Builds the table again without entries. The array outlives the test, so the two forwarders
    // would otherwise stay in the outside slots for whatever runs next.
    ASSERT_EQ(initcarbonprocs(), 0);
}

// No slot is null: each holds its routine or the one that answers the external an error, and calling
// every slot of the second kind answers that error.
TEST(CarbonProcs, EverySlotHoldsARoutineOrAnswersAnError) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    ASSERT_EQ(initcarbonprocs(), 0);
    int missing = 0;
    for (int16_t slot = 0; slot < kCarbonProcCount; slot++) {
        const CarbonProc p = getproc(slot);
        ASSERT_NE(p, nullptr) << slot;
        // Only the filler is called. The real routines expect arguments and surroundings that this
        // loop does not supply, so for them a non-null address is all that is checked.
        if (p != proc(&noroutine)) continue;
        missing++;
        EXPECT_EQ(reinterpret_cast<int16_t (*)()>(p)(), kErrNoSuchRoutine) << slot;
    }
    // The unused slots and the routines this system does not have (imagedit ...); packtext is there.
    for (int16_t slot : {0, 8, 79, 262, 487}) EXPECT_EQ(getproc(slot), proc(&noroutine)) << slot;
    EXPECT_EQ(getproc(117), proc(&packtext));
    EXPECT_GT(missing, 0);
    // The number of empty slots is bounded, not fixed: it must be above 0 and below 259, half of
    // 518. Adding a routine therefore does not break the test, but a table left largely unfilled
    // does.
    EXPECT_LT(missing, kCarbonProcCount / 2);
}

// The script dialogs' filters and user items, the two coercions and the quarantine relaunch's
// handlers stand in their slots; the coercions and the handlers answer through the table.
TEST(CarbonProcs, TheCoercionsAndTheRelaunchHandlersAnswerThroughTheTable) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    ASSERT_EQ(initcarbonprocs(), 0);
    // The plain numbers pin the named constants of the table as well: 9 to 11, 62, and 63 to 68
    // for the run counted from kSlotDrawBox.
    for (const auto& [slot, routine] :
         std::initializer_list<std::pair<int16_t, CarbonProc>>{{9, proc(&PdialogRTviewproc)},
                                                               {10, proc(&PdialogRTmystdialog)},
                                                               {11, proc(&PdialogRTtxtscroll)},
                                                               {169, proc(&PdialogRTfiltericon)},
                                                               {170, proc(&PdialogRTiconscroll)},
                                                               {40, proc(&Psys7RTfsspectotext)},
                                                               {41, proc(&Psys7RTtextotarg)},
                                                               {62, proc(&PdialogRTdialoguseraction)},
                                                               {63, proc(&PdialogRTdrawBox)},
                                                               {64, proc(&PdialogRTdrawDblLine)},
                                                               {65, proc(&PdialogRTdrawGrayLine)},
                                                               {66, proc(&PdialogRTdrawModalBox)},
                                                               {67, proc(&PdialogRTdrawGrayBox)},
                                                               {68, proc(&PdialogRTdrawGrayLineBox)},
                                                               {69, proc(&PpdataRTstdbitsproc)},
                                                               {495, proc(&PpdataRTquartzstdbitsproc)},
                                                               {515, proc(&Psys7RTunqfakeoapp)},
                                                               {516, proc(&Psys7RTunqfakeodoc)},
                                                               {517, proc(&Psys7RTunqfakepdoc)}})
        EXPECT_EQ(getproc(slot), routine) << slot;

    // Makes a descriptor from the characters of t. Passing another type relabels the same bytes,
    // which is how a path is presented as an alias below.
    auto text = [](const std::string& t, DescType type = typeChar) {
        AEDesc d = AETextDesc(reinterpret_cast<const uint8_t*>(t.data()), t.size());
        d.descriptorType = type;
        return d;
    };
    auto bytes = [](const AEDesc& d) { return std::string(d.data.begin(), d.data.end()); };
    using Coercion = OSErr (*)(const AEDesc*, DescType, int32_t, AEDesc*);
    const auto totext = reinterpret_cast<Coercion>(getproc(40));
    // The list grows step by step, from empty, to one record without a path, to that record
    // followed by two paths. Since the record stays in front, the success at the end also shows
    // that an item without a path is skipped.
    AEDesc list{typeAEList, {}, {}, {}}, out;
    EXPECT_EQ(totext(&list, typeChar, 0, &out), 1) << "an empty list";
    list.items.push_back(AEDesc{typeAERecord, {}, {}, {}});
    EXPECT_EQ(totext(&list, typeChar, 0, &out), 1) << "no item holds a path";
    list.items.push_back(text("/tmp/one", FourCC("alis")));
    list.items.push_back(text("/tmp/two"));
    // The list is already good at this point, so the requested type is the only reason for the
    // refusal.
    EXPECT_EQ(totext(&list, FourCC("long"), 0, &out), 1) << "only text is made";
    ASSERT_EQ(totext(&list, typeChar, 0, &out), 0);
    EXPECT_EQ(out.descriptorType, typeChar);
    const std::string paths = bytes(out);
    // Two paths need exactly one return between them, so the first search must find one and the
    // search after it must not. The paths are matched by their ending, such as tmp:one, which
    // leaves open what comes before it.
    const size_t cr = paths.find('\r');
    ASSERT_NE(cr, std::string::npos) << paths;
    EXPECT_EQ(paths.find('\r', cr + 1), std::string::npos) << "no return after the last";
    EXPECT_NE(paths.find("tmp:one"), std::string::npos) << paths;
    EXPECT_NE(paths.find("tmp:two"), std::string::npos) << paths;
    EXPECT_EQ(paths.find('/'), std::string::npos) << paths;

    const auto totarget = reinterpret_cast<Coercion>(getproc(41));
    const AEDesc url = text("eppc://example.org/Finder");
    // Text that is already an eppc address keeps its bytes and only changes its type to aprl. The
    // two refusals that follow are a name that no program answers to and a list, which is not
    // text.
    ASSERT_EQ(totarget(&url, FourCC("ADDR"), 0, &out), 0);
    EXPECT_EQ(out.descriptorType, FourCC("aprl"));
    EXPECT_EQ(bytes(out), "eppc://example.org/Finder");
    const AEDesc nobody = text("no program of this name");
    EXPECT_EQ(totarget(&nobody, FourCC("ADDR"), 0, &out), errAECoercionFail);
    EXPECT_EQ(totarget(&list, FourCC("ADDR"), 0, &out), errAECoercionFail);

    // Open documents keeps the messages for the relaunch; the other two do nothing.
    using Handler = OSErr (*)(const AppleEvent*, AppleEvent*);
    KeepState<std::vector<std::string>> docs{osservicesown().relaunchdocs};
    // The list is emptied first, so that the later count of 1 can only come from the call to slot
    // 516.
    osservicesown().relaunchdocs.clear();
    AppleEvent odoc;
    AEDesc one{typeAEList, {}, {}, {}};
    one.items.push_back(text("/tmp/Stack.tv45", FourCC("alis")));
    AEPutParamDesc(&odoc.params, keyDirectObject, one);
    // The two handlers that do nothing run before slot 516. Run afterwards, they could not be
    // shown to leave the list empty.
    for (int16_t slot : {515, 517}) EXPECT_EQ(reinterpret_cast<Handler>(getproc(slot))(&odoc, nullptr), 0);
    EXPECT_TRUE(osservicesown().relaunchdocs.empty());
    EXPECT_EQ(reinterpret_cast<Handler>(getproc(516))(&odoc, nullptr), 0);
    ASSERT_EQ(osservicesown().relaunchdocs.size(), 1u);
    // The kept message is searched for two parts, the command and the path with colons, so the
    // rest of its wording may change without failing the test.
    EXPECT_NE(osservicesown().relaunchdocs[0].find("openUserProject"), std::string::npos);
    EXPECT_NE(osservicesown().relaunchdocs[0].find("tmp:Stack.tv45"), std::string::npos)
        << osservicesown().relaunchdocs[0];
}

// The player's stand-ins for the user-property editor and the picture-filter editor stand in their
// slots, and an external that calls them through the table gets their answers.
TEST(CarbonProcs, TheEditorsStandInsAnswerThroughTheTable) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    ASSERT_EQ(initcarbonprocs(), 0);
    EXPECT_EQ(getproc(171), proc(&PdialogRTfilterprop));
    EXPECT_EQ(getproc(172), proc(&PdialogRTupropscroll));
    EXPECT_EQ(getproc(173), proc(&PdialogRTautotext));
    EXPECT_EQ(getproc(352), proc(&PdialogRTfilterfilter));
    using Filter = bool (*)(uint32_t, EventRecord*, int16_t*);
    EventRecord event{};
    // The value 5 must survive the call, which shows that the filter neither handles the event nor
    // reports an item of its own.
    int16_t itemhit = 5;
    // The entry is taken from the published pointer, without getproc, just as an external would
    // reach it.
    for (int16_t slot : {171, 352}) {
        EXPECT_FALSE(
            reinterpret_cast<Filter>(mainglobals.appshell.carbonproctable[slot])(0x8001, &event, &itemhit));
        EXPECT_EQ(itemhit, 5) << slot;
    }
    EXPECT_TRUE(reinterpret_cast<bool (*)(uint32_t)>(getproc(173))(0x8002));
    // This routine answers nothing, so the check is only that it can be called with an empty
    // control and returns.
    reinterpret_cast<void (*)(ControlRef, int16_t)>(getproc(172))(ControlRef{}, 20);
}

// Compares each forwarder with a known result: the formatted text and its length must equal what
// sprintf gives, here 7-x-2.5 with 7 characters.
TEST(CarbonProcs, TheForwardersAnswerAsTheStandardLibrary) {
    char out[64], want[64];
    EXPECT_EQ(mysprintf(out, "%d-%s-%.1f", 7, "x", 2.5), std::sprintf(want, "%d-%s-%.1f", 7, "x", 2.5));
    EXPECT_STREQ(out, want);
    int a = 0, b = 0;
    // The answer 2 counts the values stored, and their sum, 12 + 34 = 46, shows that both arrived.
    EXPECT_EQ(mysscanf("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
}

// The mask with all bits set would match any bit of the discard mask, so the answer 0 for it
// proves that the discard mask is empty here.
TEST(CarbonProcs, NoSubBlockMustDie) {
    for (uint32_t mask : {0u, 1u, 64u, 0xFFFFFFFFu}) EXPECT_EQ(theyMustDie(mask), 0) << mask;
}

}  // namespace

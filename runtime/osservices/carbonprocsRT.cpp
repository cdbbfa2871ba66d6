// The callback procedure table (see carbonprocsRT.h).
#include "runtime/osservices/carbonprocsRT.h"

#include "runtime/appshell/findRT_show.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/media/PsndRT.h"
#include "runtime/media/PtuneRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/groupRT.h"
#include "runtime/filesystem/bynameRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/dialogmenus/programRT.h"
#include "runtime/dialogmenus/askRT.h"
#include "runtime/dialogmenus/iconpickRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/rendering/widgetRT.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/createRT_text.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/picturesio/filtereditRT.h"
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/picturesio/upropeditRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/fieldRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/graphicRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/setters/setupropRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/appshell/mainRT_listkeys.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/fieldext/textpaneRT.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/dropRT.h"
#include "runtime/mousetools/listclickRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/picturesio/bitsprocRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/shadowRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/types/errors.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <array>

namespace {

// Builds one array of untyped routine addresses that externals index by slot number, and supplies
// the small routines that the array needs of its own. The template here casts a function of any
// signature to the common type; a caller must cast it back to the real signature before calling.
// At start-up initcarbonprocs has build fill the array kept in osservicesown(), lays the handed-in
// routines over it, and then publishes its address in the shell's record. From then on externals
// read through that raw pointer, while runtime code can use getproc, which checks the range.
template <typename F> CarbonProc proc(F* f) {
    return reinterpret_cast<CarbonProc>(f);
}

// Writes the whole table from scratch, so whatever it held before is lost. The indexes are plain
// numbers that the array does not check, and they must stay between 0 and 517. Externals depend on
// the numbers, not on the order of these lines: a routine may be listed anywhere, but moving it to
// another slot changes what an external calls.
void build(std::array<CarbonProc, kCarbonProcCount>& t) {
    // The fill has to come first. It gives the gaps in the numbering an answer, such as slot 31,
    // which no line below assigns; run later, it would wipe out the routines already stored.
    t.fill(proc(&noroutine));
    // The slots written as constants share their numbers with the code that declares them. The
    // table's test pins these three as 9, 10 and 11, so a changed constant would move the routine
    // away from the number externals use.
    t[kSlotViewFilter] = proc(&PdialogRTviewproc);
    t[kSlotDisplayFilter] = proc(&PdialogRTmystdialog);
    t[kSlotScrollAction] = proc(&PdialogRTtxtscroll);
    t[12] = proc(&PdrawRTmatchproc);
    t[13] = proc(&PdrawRTfakeback);
    t[19] = proc(&PscrapRTgathertext);
    t[20] = proc(&PscrapRTgatherline);
    t[21] = proc(&PscrapRTgatherect);
    t[22] = proc(&PscrapRTgatheround);
    t[23] = proc(&PscrapRTgatheroval);
    t[24] = proc(&PscrapRTgatherarc);
    t[25] = proc(&PscrapRTgatherpoly);
    t[26] = proc(&PscrapRTgathergn);
    t[27] = proc(&PscrapRTgatherbits);
    t[28] = proc(&PscrapRTgathercom);
    t[29] = proc(&PscrapRTgrabits);
    t[30] = proc(&PmainRTdrawgrouproc);
    t[32] = proc(&PcreateRTcontrolscroll);
    t[33] = proc(&PeditRTscrollcard);
    t[34] = proc(&PfindRTmyhook);
    t[36] = proc(&PpaintRTmatchproc);
    t[37] = proc(&PpaintRTgathercom);
    t[39] = proc(&Psys7RTwildwild);
    t[40] = proc(&Psys7RTfsspectotext);
    t[41] = proc(&Psys7RTtextotarg);
    t[43] = proc(&Psys7RTidleproc);
    t[44] = proc(&Psys7RTeventproc);
    t[47] = proc(&PsndRTcallproc);
    t[48] = proc(&PsndRTbackproc);
    t[57] = proc(&PtransMPpassfilter);
    t[58] = proc(&PtoolsRTfalseproc);
    t[kSlotUserAction] = proc(&PdialogRTdialoguseraction);
    // The six drawing routines take consecutive slots counted from one base. With the base at 63
    // they fill 63 to 68, directly below slot 69, so raising the base by one would make the last
    // of them collide with the entry for 69, which is stored afterwards and would win.
    t[kSlotDrawBox] = proc(&PdialogRTdrawBox);
    t[kSlotDrawBox + 1] = proc(&PdialogRTdrawDblLine);
    t[kSlotDrawBox + 2] = proc(&PdialogRTdrawGrayLine);
    t[kSlotDrawBox + 3] = proc(&PdialogRTdrawModalBox);
    t[kSlotDrawBox + 4] = proc(&PdialogRTdrawGrayBox);
    t[kSlotDrawBox + 5] = proc(&PdialogRTdrawGrayLineBox);
    t[69] = proc(&PpdataRTstdbitsproc);
    t[70] = proc(&PmovieRTmoovcallback);
    t[71] = proc(&addvir);
    t[72] = proc(&getvir);
    t[73] = proc(&changevir);
    t[74] = proc(&putvir);
    t[75] = proc(&deletevir);
    t[76] = proc(&namevir);
    t[77] = proc(&savevir);
    t[78] = proc(&nomemory);
    t[80] = proc(&imagedit);
    t[81] = proc(&xtv4indent);
    t[82] = proc(&drawspot);
    t[83] = proc(&ptinspot);
    t[84] = proc(&createdrawrect);
    t[85] = proc(&createdrawline);
    t[86] = proc(&createdrawpoly);
    t[87] = proc(&createdrawfree);
    t[88] = proc(&createdrawarc);
    t[89] = proc(&createbutrect);
    t[90] = proc(&createbutpoly);
    t[91] = proc(&createfieldrect);
    t[92] = proc(&createdrawtext);
    // The vir routines lie in two runs, 71 to 77 and 93 to 98. The second run cannot be moved up
    // beside the first, because the slots between them are taken.
    t[93] = proc(&openvir);
    t[94] = proc(&closevir);
    t[95] = proc(&revertvir);
    t[96] = proc(&testvir);
    t[97] = proc(&sizevir);
    t[98] = proc(&clearvir);
    t[99] = proc(&islocked);
    t[100] = proc(&nodiskspace);
    t[101] = proc(&createstar);
    t[102] = proc(&deletestar);
    t[103] = proc(&openstar);
    t[104] = proc(&closestar);
    t[105] = proc(&compactstar);
    t[106] = proc(&flushstar);
    t[107] = proc(&totalstar);
    t[108] = proc(&sizestar);
    t[109] = proc(&getstar);
    t[110] = proc(&namestar);
    t[111] = proc(&savestar);
    t[112] = proc(&addstar);
    t[113] = proc(&delstar);
    t[114] = proc(&destview);
    t[115] = proc(&backspot);
    t[116] = proc(&getdepth);
    t[117] = proc(&packtext);
    t[118] = proc(&drawread);
    t[119] = proc(&readisfield);
    t[120] = proc(&putdownfield);
    t[121] = proc(&pictospot);
    t[122] = proc(&dumpspot);
    // Slots 123 and 135 hold the wrappers defined below, whereas the neighbouring C functions are
    // entered directly.
    t[123] = proc(&mysprintf);
    // These four are the process's own allocator. A block taken through slot 124, 125 or 126 can
    // therefore be released through slot 127, or by runtime code that calls free, and the other
    // way round.
    t[124] = proc(&::malloc);
    t[125] = proc(&::calloc);
    t[126] = proc(&::realloc);
    t[127] = proc(&::free);
    t[128] = proc(&::atof);
    t[129] = proc(&::strtod);
    t[130] = proc(&::atoi);
    t[131] = proc(&::atol);
    t[132] = proc(&::strtol);
    t[133] = proc(&::strtoul);
    t[134] = proc(&::bsearch);
    t[135] = proc(&mysscanf);
    // The C++ math headers may overload these names for float and long double, and then the
    // address alone would not tell the template which function is meant. The cast picks the double
    // version, which fixes the slot's signature: an external must pass and expect double.
    t[136] = proc(static_cast<double (*)(double)>(&::acos));
    t[137] = proc(static_cast<double (*)(double)>(&::asin));
    t[138] = proc(static_cast<double (*)(double)>(&::atan));
    t[139] = proc(static_cast<double (*)(double, double)>(&::atan2));
    t[140] = proc(static_cast<double (*)(double)>(&::cos));
    t[141] = proc(static_cast<double (*)(double)>(&::sin));
    t[142] = proc(static_cast<double (*)(double)>(&::tan));
    t[143] = proc(static_cast<double (*)(double)>(&::cosh));
    t[144] = proc(static_cast<double (*)(double)>(&::sinh));
    t[145] = proc(static_cast<double (*)(double)>(&::tanh));
    t[146] = proc(static_cast<double (*)(double)>(&::exp));
    // Here the cast also spells out the second parameter: frexp stores the exponent through an int
    // pointer, ldexp takes the exponent as an int, and modf below stores the whole part through a
    // double pointer.
    t[147] = proc(static_cast<double (*)(double, int*)>(&::frexp));
    t[148] = proc(static_cast<double (*)(double, int)>(&::ldexp));
    t[149] = proc(static_cast<double (*)(double)>(&::log));
    t[150] = proc(static_cast<double (*)(double)>(&::log10));
    t[151] = proc(static_cast<double (*)(double, double*)>(&::modf));
    t[152] = proc(static_cast<double (*)(double, double)>(&::pow));
    t[153] = proc(static_cast<double (*)(double)>(&::sqrt));
    t[154] = proc(static_cast<double (*)(double)>(&::ceil));
    t[155] = proc(static_cast<double (*)(double)>(&::fabs));
    t[156] = proc(static_cast<double (*)(double)>(&::floor));
    t[157] = proc(static_cast<double (*)(double, double)>(&::fmod));
    t[158] = proc(&::qsort);
    t[159] = proc(&::rand);
    t[160] = proc(&::srand);
    t[161] = proc(&::clock);
    t[162] = proc(&::difftime);
    t[163] = proc(&::mktime);
    t[164] = proc(&::time);
    // The pointers that asctime, ctime and gmtime answer refer to storage owned by the C library.
    // A later call may overwrite it, so a caller copies what it wants to keep and must not pass
    // the pointer to the free in slot 127.
    t[165] = proc(&::asctime);
    t[166] = proc(&::ctime);
    t[167] = proc(&::gmtime);
    t[168] = proc(&::strftime);
    t[169] = proc(&PdialogRTfiltericon);
    t[170] = proc(&PdialogRTiconscroll);
    // The test pins these three named slots as 171, 172 and 173, which continue the two numbered
    // ones above without a gap.
    t[kSlotUpropFilter] = proc(&PdialogRTfilterprop);
    t[kSlotUpropScroll] = proc(&PdialogRTupropscroll);
    t[kSlotUpropAutoText] = proc(&PdialogRTautotext);
    t[174] = proc(&dumpfield);
    t[175] = proc(&getpicture);
    t[176] = proc(&mapspot);
    t[177] = proc(&calcspot);
    t[178] = proc(&drawedit);
    t[179] = proc(&forcelistload);
    t[180] = proc(&lowsetpicturedata);
    t[181] = proc(&PcreateRTweautotext);
    t[182] = proc(&weoldstupidtext);
    t[183] = proc(&wepacktext);
    t[184] = proc(&WENew);
    t[185] = proc(&WEDispose);
    t[186] = proc(&WEUpdate);
    t[187] = proc(&WECalText);
    t[188] = proc(&WEUseText);
    t[189] = proc(&WEActivate);
    t[190] = proc(&WEDeactivate);
    t[191] = proc(&WEGetSelection);
    t[192] = proc(&WESetSelection);
    t[193] = proc(&WEKey);
    t[194] = proc(&WEInsert);
    t[195] = proc(&WESetStyle);
    t[196] = proc(&WECut);
    t[197] = proc(&WECopy);
    t[198] = proc(&WECopyRange);
    t[199] = proc(&WEPaste);
    t[200] = proc(&WECanPaste);
    t[201] = proc(&WEDelete);
    t[202] = proc(&WEUseStyleScrap);
    t[203] = proc(&WEOffsetToLine);
    t[204] = proc(&WEGetOffset);
    t[205] = proc(&WEGetPoint);
    t[206] = proc(&WEScroll);
    t[207] = proc(&WESelView);
    t[208] = proc(&WEGetHeight);
    t[209] = proc(&WEGetTextLength);
    t[210] = proc(&WEGetChar);
    t[211] = proc(&WECountLines);
    t[212] = proc(&WEContinuousStyle);
    t[213] = proc(&WEVersion);
    t[214] = proc(&WEBuildFontTable);
    t[215] = proc(&WEUpdateFontTable);
    t[216] = proc(&WEUpdateStyleScrap);
    t[217] = proc(&WEFindWord);
    t[218] = proc(&WEFindLine);
    t[219] = proc(&WEFindParagraph);
    t[220] = proc(&WECharByte);
    t[221] = proc(&WECharType);
    t[222] = proc(&WEClick);
    t[223] = proc(&WEIsActive);
    // These two take a va_list where slots 123 and 135 take the arguments themselves, so an
    // external with a variadic routine of its own can pass its arguments on.
    t[224] = proc(&myvsprintf);
    t[225] = proc(&myvsscanf);
    t[226] = proc(&xanswer);
    t[227] = proc(&xask);
    t[229] = proc(&xanswerfile);
    t[230] = proc(&xanswerfolder);
    t[231] = proc(&getpath);
    t[232] = proc(&xanswerprogram);
    t[233] = proc(&importimageshort);
    t[234] = proc(&getcachepicture);
    t[235] = proc(&lowdefine);
    t[236] = proc(&lowuserprop);
    t[237] = proc(&lowuserpropidx);
    t[238] = proc(&lowuserprophand);
    t[239] = proc(&lowsetuserprop);
    t[240] = proc(&lowsetuserpropidx);
    t[241] = proc(&objectcursor);
    t[242] = proc(&proputil);
    t[243] = proc(&proputilidx);
    t[244] = proc(&prophandutil);
    t[245] = proc(&prophandutilidx);
    t[246] = proc(&propuserutil);
    t[247] = proc(&modproperty);
    t[248] = proc(&modpropertyidx);
    t[249] = proc(&lowmovepicturedata);
    t[250] = proc(&shufflepicture);
    t[251] = proc(&shuffleuprops);
    t[252] = proc(&comodproperty);
    t[253] = proc(&setgroup);
    t[254] = proc(&setungroup);
    t[255] = proc(&stringtodouble);
    t[256] = proc(&doubletostring);
    t[257] = proc(&findrez);
    t[258] = proc(&lowrez);
    // Slot 259 is passed over on purpose, as are 275, 440 and 513 further down. They keep
    // noroutine from the fill until initcarbonprocs stores what start-up hands in; an assignment
    // here would be used only when start-up brings no routine.
    t[260] = proc(&killpictbuffer);
    t[261] = proc(&stringtotoken);
    t[263] = proc(&updatewindow);
    t[264] = proc(&redrawbehind);
    t[266] = proc(&PtoolRTtrackbtn);
    t[267] = proc(&Pfindbehindcolor);
    t[270] = proc(&PtuneRTcallproc);
    t[274] = proc(&spincursor);
    t[277] = proc(&WEGetInfo);
    t[278] = proc(&WESetInfo);
    t[279] = proc(&WESetDestRect);
    t[280] = proc(&WESetViewRect);
    t[281] = proc(&pack);
    t[282] = proc(&unpack);
    t[283] = proc(&getsize);
    t[285] = proc(&bwmatchproc);
    t[286] = proc(&dontActivateProc);
    t[288] = proc(&widget);
    t[289] = proc(&_WEDontErase);
    t[290] = proc(&PdrawRTsanitycheckedrectproc);
    t[300] = proc(&TPPaneDrawProc);
    t[301] = proc(&TPPaneHitTestProc);
    t[302] = proc(&TPPaneTrackingProc);
    t[303] = proc(&TPPaneIdleProc);
    t[304] = proc(&TPPaneKeyDownProc);
    t[305] = proc(&TPPaneActivateProc);
    t[306] = proc(&TPPaneFocusProc);
    t[307] = proc(&TPTEClickLoopProc);
    t[308] = proc(&TPScrollActionProc);
    t[309] = proc(&MyDefaultTrackingHandler);
    t[310] = proc(&MyDefaultReceiveHandler);
    t[311] = proc(&MySendTextDataProc);
    t[312] = proc(&MySendSpotDataProc);
    t[313] = proc(&_WEHandleUpdateActiveInputArea);
    t[314] = proc(&_WEHandlePositionToOffset);
    t[315] = proc(&_WEHandleOffsetToPosition);
    t[316] = proc(&_WEHandleGetSelectedText);
    t[320] = proc(&GetSegmentDirection);
    t[321] = proc(&_WESendFlavor);
    t[322] = proc(&_WEUnicodeToTextFallbackProc);
    t[323] = proc(&_WEStdDrawText);
    t[324] = proc(&_WEStdPixelToChar);
    t[325] = proc(&_WEStdCharToPixel);
    t[326] = proc(&_WEStdLineBreak);
    t[327] = proc(&_WERomanLineBreak);
    t[328] = proc(&_WEStdWordBreak);
    t[329] = proc(&_WEStdCharByte);
    t[330] = proc(&_WEStdCharType);
    t[331] = proc(&_WEStdClickLoop);
    t[332] = proc(&_WEStdHiliteDropArea);
    t[333] = proc(&_WEStdErase);
    t[334] = proc(&_WEStdDrawTSMHilite);
    t[336] = proc(&PeditRTRedrawScrollbarsAfterExpand);
    t[338] = proc(&ldestview);
    t[339] = proc(&WEFeatureFlag);
    t[340] = proc(&WESetAlignment);
    t[341] = proc(&lowclipup);
    t[342] = proc(&lowclipdown);
    t[343] = proc(&lowfixbar);
    t[344] = proc(&lowrectbar);
    t[345] = proc(&lowgetinterior);
    t[351] = proc(&PscriRTautoindentproc);
    t[kSlotFilterFilter] = proc(&PdialogRTfilterfilter);
    t[353] = proc(&PdrawRTdonteraserectproc);
    t[354] = proc(&PdrawRTdonterasergnproc);
    t[358] = proc(&HandleNewPicture);
    t[359] = proc(&HandleDisposePicture);
    t[360] = proc(&HandleDrawPicture);
    t[361] = proc(&HandleStreamPicture);
    t[362] = proc(&HandleClickPicture);
    t[363] = proc(&HandleNewTIFF);
    t[364] = proc(&HandleDisposeTIFF);
    t[365] = proc(&HandleDrawTIFF);
    t[366] = proc(&HandleNewLegacyIota);
    t[367] = proc(&HandleDisposeLegacyIota);
    t[368] = proc(&HandleDrawLegacyIota);
    t[369] = proc(&HandleStreamLegacyIota);
    t[370] = proc(&HandleClickLegacyIota);
    t[383] = proc(&_WETabDrawText);
    t[384] = proc(&_WETabPixelToChar);
    t[385] = proc(&_WETabCharToPixel);
    t[386] = proc(&_WETabLineBreak);
    t[388] = proc(&PeditRTRedrawForLiveResize);
    t[392] = proc(&PlistRTasklistmatchproc);
    t[393] = proc(&PobjRTwescrollcallbackproc);
    t[395] = proc(&PappRTExpandCollapseWindowProc);
    t[396] = proc(&weoldstupidertext);
    t[397] = proc(&wenewpacktext);
    t[398] = proc(&GetWERecDirtyFlag);
    t[399] = proc(&SetWERecDirtyFlag);
    t[400] = proc(&putdownspotwerec);
    t[401] = proc(&MyListDefinition);
    t[402] = proc(&WEStreamRange);
    t[403] = proc(&WEPut);
    t[404] = proc(&WEInsertObject);
    t[405] = proc(&WEGetObjectAtOffset);
    t[406] = proc(&WEGetSelectedObject);
    t[407] = proc(&WEGetObjectOffset);
    t[408] = proc(&WEGetObjectRefCon);
    t[409] = proc(&WESetObjectRefCon);
    t[410] = proc(&WEGetObjectProperty);
    t[411] = proc(&WESetObjectProperty);
    t[412] = proc(&WERemoveObjectProperty);
    t[413] = proc(&WEGetObjectFrame);
    t[414] = proc(&WEGetObjectBaseline);
    t[415] = proc(&WESetObjectBaseline);
    t[416] = proc(&WEGetObjectSize);
    t[417] = proc(&WESetObjectSize);
    t[418] = proc(&WESetObjectPlacement);
    t[419] = proc(&WEGetObjectOwner);
    t[420] = proc(&WEGetObjectType);
    t[421] = proc(&WEFindNextObject);
    t[422] = proc(&WEFindPreviousObject);
    t[423] = proc(&WEGetObjectDataHandle);
    t[424] = proc(&WEGetProperty);
    t[425] = proc(&WESetProperty);
    t[426] = proc(&WERemoveProperty);
    t[427] = proc(&WEGetUserInfo);
    t[428] = proc(&WESetUserInfo);
    t[429] = proc(&WERemoveUserInfo);
    t[430] = proc(&WESetObjectDataHandle);
    t[431] = proc(&WEGetObjectByIndex);
    t[436] = proc(&PdrawRTsetidlerBGproc);
    t[437] = proc(&PobjRTmetaleraserectproc);
    t[438] = proc(&PobjRTmetalerasergnproc);
    t[439] = proc(&PdrawRTDrawMetalWindowControl);
    // strtok remembers its place in the string inside the C library between calls. An external
    // that walks a string through this slot shares that place with other callers of strtok in the
    // process.
    t[441] = proc(&::strtok);
    t[442] = proc(&::strlen);
    t[443] = proc(&::strcmp);
    t[444] = proc(&::strncmp);
    t[445] = proc(&::memcmp);
    // C++ gives strchr, strrchr, strstr and strpbrk one version for const text and one for
    // writable text. The cast chooses the writable one, so the slot has a single definite type;
    // both versions do the same search.
    t[446] = proc(static_cast<char* (*)(char*, int)>(&::strchr));
    t[447] = proc(static_cast<char* (*)(char*, int)>(&::strrchr));
    t[448] = proc(static_cast<char* (*)(char*, const char*)>(&::strstr));
    t[449] = proc(&::strcpy);
    t[450] = proc(static_cast<char* (*)(char*, const char*)>(&::strpbrk));
    t[451] = proc(&PeditRTHandleDiskEvent);
    t[453] = proc(&WEInsertFormattedText);
    t[455] = proc(&importimage);
    t[457] = proc(&verifystar);
    t[458] = proc(&updateword);
    t[459] = proc(&WEContinuousRuler);
    t[460] = proc(&WEGetOneAttribute);
    t[461] = proc(&WEOffsetToParaRun);
    // The Iota handlers are stored twice, here in 466 to 469 and again in 473 to 477. Only the
    // second run has the stream handler, at 476. An external may use either run, so a replaced
    // handler has to be changed in both.
    t[466] = proc(&HandleNewIota);
    t[467] = proc(&HandleDisposeIota);
    t[468] = proc(&HandleDrawIota);
    t[469] = proc(&HandleClickIota);
    t[470] = proc(&findpictbuffer);
    t[471] = proc(&get_id_from_spot);
    t[473] = proc(&HandleNewIota);
    t[474] = proc(&HandleDisposeIota);
    t[475] = proc(&HandleDrawIota);
    t[476] = proc(&HandleStreamIota);
    t[477] = proc(&HandleClickIota);
    t[478] = proc(&PeditRTRedrawForDrag);
    t[479] = proc(&newgetlongpath);
    t[480] = proc(&xanswerfilelong);
    t[482] = proc(&handtolongdatetime);
    t[484] = proc(&formatnumber);
    t[485] = proc(&unformatnumber);
    t[486] = proc(&convertdate);
    t[495] = proc(&PpdataRTquartzstdbitsproc);
    t[496] = proc(&ns_get_number_parts);
    t[497] = proc(&FormattedStringToNSDecimal);
    t[498] = proc(&stringtolongdatetime);
    t[499] = proc(&NSDecimalToFormattedString);
    t[500] = proc(&NSDecimalToStringWithFormat);
    t[501] = proc(&WEOffsetToRun);
    t[502] = proc(&WECountRuns);
    t[503] = proc(&WECountParaRuns);
    t[504] = proc(&WEGetRunRange);
    t[505] = proc(&WEGetRunInfo);
    t[506] = proc(&WEGetIndRunInfo);
    t[507] = proc(&WEGetParaRunRange);
    t[508] = proc(&WEGetParaInfo);
    t[509] = proc(&WEGetIndParaInfo);
    t[510] = proc(&nsdIsLatinLanguage);
    t[514] = proc(&PlistRTliveVtrackingproc);
    t[515] = proc(&Psys7RTunqfakeoapp);
    t[516] = proc(&Psys7RTunqfakeodoc);
    // Slot 517 is the last one, kCarbonProcCount - 1. A routine with a higher number needs the
    // count raised first, since the array has no room beyond it and the store is not checked.
    t[517] = proc(&Psys7RTunqfakepdoc);
}

}  // namespace

// Its address doubles as the mark of an empty slot: comparing an entry with proc(&noroutine) tells
// whether a routine was stored there. For that reason it should not be stored for a routine that
// merely fails in the same way.
int16_t noroutine() {
    return kErrNoSuchRoutine;
}

// Rebuilds the table in place and answers 0 in all cases. A second call starts from nothing, so
// routines handed in earlier are gone unless they are passed again; a call without entries puts
// the four outside slots back to noroutine.
int16_t initcarbonprocs(std::span<const CarbonProcEntry> later) {
    // This must be a reference. The address published below has to be that of the lasting array in
    // the library's record, not of a local copy that ends with this call.
    std::array<CarbonProc, kCarbonProcCount>& table = osservicesown().carbonproctable;
    // The table is built before the handed-in entries are laid over it, because the fill at the
    // start of build would erase them.
    build(table);
    for (const CarbonProcEntry& e : later) {
        // Only these four slot numbers are accepted, which also keeps the index below inside the
        // array whatever number an entry carries. For example, an entry for slot 124 is passed
        // over and malloc stays there.
        const bool above = e.slot == kSlotSendXrtnEvent || e.slot == kSlotXCmdCallback ||
                           e.slot == kSlotXCmdCallbackToo || e.slot == kSlotAddressPicker;
        // An entry with a null routine leaves noroutine in its slot, which keeps the promise that
        // no slot is null. If two entries name the same slot, the later non-null one wins.
        if (above && e.proc) table[size_t(e.slot)] = e.proc;
    }
    // The address is stored last, once the table is complete. It is a bare pointer without a
    // length, so code that indexes it directly must itself keep to 0 to 517; only getproc checks
    // the number.
    mainglobals.appshell.carbonproctable = table.data();
    return 0;
}

// The range is tested before the conversion to size_t, which would turn -1 into a huge index. Slot
// 517 gives the last entry, 518 and -1 give null. It reads the array in the library's record, so
// it does not depend on the pointer published in the shell's record.
CarbonProc getproc(int16_t slot) {
    return slot >= 0 && slot < kCarbonProcCount ? osservicesown().carbonproctable[size_t(slot)] : nullptr;
}

// The arguments after the format cannot be passed on as they are, so they are collected in a
// va_list for vsprintf. The size of out is not known here: the caller must provide room for the
// whole text and its ending zero byte. The answer is the number of characters without that byte,
// or a negative number on failure.
int mysprintf(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The count is held in a variable because va_end has to run before the function returns.
    const int n = vsprintf(out, format, args);
    va_end(args);
    return n;
}

// Works like mysprintf, in the other direction. The answer is the number of values stored, which
// may be less than the format asks for, or EOF when the input ends before the first conversion.
// Each argument must be a pointer of the type its conversion names.
int mysscanf(const char* in, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vsscanf(in, format, args);
    va_end(args);
    return n;
}

// The call uses up args: afterwards the caller may only end it with va_end, and needs a va_copy
// made beforehand to read the arguments again. The room needed in out is the caller's concern, as
// with mysprintf.
int myvsprintf(char* out, const char* format, va_list args) {
    return vsprintf(out, format, args);
}

// The same rule for args holds here as in myvsprintf, and the answer is counted as in mysscanf.
int myvsscanf(const char* in, const char* format, va_list args) {
    return vsscanf(in, format, args);
}

// The result is reduced to 1 or 0 before it becomes an int16_t. Returned directly, a match in a
// high bit could be lost: 0x10000 cut to 16 bits is 0. A mask of 0 matches nothing and answers 0.
int16_t theyMustDie(uint32_t mask) {
    return (mask & mainglobals.appshell.discardmask) != 0 ? 1 : 0;
}

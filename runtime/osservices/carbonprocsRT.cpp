// The callback procedure table (see carbonprocsRT.h).
#include "runtime/osservices/carbonprocsRT.h"

#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/groupRT.h"
#include "runtime/filesystem/bynameRT.h"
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
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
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
#include "runtime/core/mainglobals.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/osservices/sys7RT.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <array>

namespace {

template <typename F> CarbonProc proc(F* f) {
    return reinterpret_cast<CarbonProc>(f);
}

void build(std::array<CarbonProc, kCarbonProcCount>& t) {
    t = {};
    t[39] = proc(&Psys7RTwildwild);
    t[43] = proc(&Psys7RTidleproc);
    t[44] = proc(&Psys7RTeventproc);
    t[71] = proc(&addvir);
    t[72] = proc(&getvir);
    t[73] = proc(&changevir);
    t[74] = proc(&putvir);
    t[75] = proc(&deletevir);
    t[76] = proc(&namevir);
    t[77] = proc(&savevir);
    t[78] = proc(&nomemory);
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
    t[115] = proc(&backspot);
    t[116] = proc(&getdepth);
    t[118] = proc(&drawread);
    t[119] = proc(&readisfield);
    t[120] = proc(&putdownfield);
    t[121] = proc(&pictospot);
    t[122] = proc(&dumpspot);
    t[123] = proc(&mysprintf);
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
    t[165] = proc(&::asctime);
    t[166] = proc(&::ctime);
    t[167] = proc(&::gmtime);
    t[168] = proc(&::strftime);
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
    t[224] = proc(&myvsprintf);
    t[225] = proc(&myvsscanf);
    t[235] = proc(&lowdefine);
    t[236] = proc(&lowuserprop);
    t[237] = proc(&lowuserpropidx);
    t[238] = proc(&lowuserprophand);
    t[239] = proc(&lowsetuserprop);
    t[240] = proc(&lowsetuserpropidx);
    t[241] = proc(&objectcursor);
    t[242] = proc(&proputil);
    t[247] = proc(&modproperty);
    t[249] = proc(&lowmovepicturedata);
    t[251] = proc(&shuffleuprops);
    t[252] = proc(&comodproperty);
    t[253] = proc(&setgroup);
    t[254] = proc(&setungroup);
    t[255] = proc(&stringtodouble);
    t[256] = proc(&doubletostring);
    t[257] = proc(&findrez);
    t[258] = proc(&lowrez);
    t[260] = proc(&killpictbuffer);
    t[261] = proc(&stringtotoken);
    t[263] = proc(&updatewindow);
    t[264] = proc(&redrawbehind);
    t[274] = proc(&spincursor);
    t[281] = proc(&pack);
    t[282] = proc(&unpack);
    t[283] = proc(&getsize);
    t[338] = proc(&ldestview);
    t[341] = proc(&lowclipup);
    t[342] = proc(&lowclipdown);
    t[343] = proc(&lowfixbar);
    t[344] = proc(&lowrectbar);
    t[345] = proc(&lowgetinterior);
    t[kSlotFilterFilter] = proc(&PdialogRTfilterfilter);
    t[441] = proc(&::strtok);
    t[442] = proc(&::strlen);
    t[443] = proc(&::strcmp);
    t[444] = proc(&::strncmp);
    t[445] = proc(&::memcmp);
    t[446] = proc(static_cast<char* (*)(char*, int)>(&::strchr));
    t[447] = proc(static_cast<char* (*)(char*, int)>(&::strrchr));
    t[448] = proc(static_cast<char* (*)(char*, const char*)>(&::strstr));
    t[449] = proc(&::strcpy);
    t[450] = proc(static_cast<char* (*)(char*, const char*)>(&::strpbrk));
    t[457] = proc(&verifystar);
    t[458] = proc(&updateword);
    t[470] = proc(&findpictbuffer);
    t[482] = proc(&handtolongdatetime);
    t[484] = proc(&formatnumber);
    t[485] = proc(&unformatnumber);
    t[486] = proc(&convertdate);
    t[498] = proc(&stringtolongdatetime);
}

}  // namespace

int16_t initcarbonprocs() {
    std::array<CarbonProc, kCarbonProcCount>& table = osservicesown().carbonproctable;
    build(table);
    mainglobals.appshell.carbonproctable = table.data();
    return 0;
}

CarbonProc getproc(int16_t slot) {
    return slot >= 0 && slot < kCarbonProcCount ? osservicesown().carbonproctable[size_t(slot)] : nullptr;
}

int mysprintf(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vsprintf(out, format, args);
    va_end(args);
    return n;
}

int mysscanf(const char* in, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vsscanf(in, format, args);
    va_end(args);
    return n;
}

int myvsprintf(char* out, const char* format, va_list args) {
    return vsprintf(out, format, args);
}

int myvsscanf(const char* in, const char* format, va_list args) {
    return vsscanf(in, format, args);
}

int16_t theyMustDie(uint32_t mask) {
    return (mask & mainglobals.appshell.discardmask) != 0 ? 1 : 0;
}

// A line rate termios has no constant for (7200, 14400 and 28800 baud), set through the kernel's own
// form of the settings. This file keeps the kernel's header apart from the C library's termios.h, whose
// records have the same names.
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SerialSetOtherRate(int fd, long rate) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) == -1) return false;
    t.c_cflag = (t.c_cflag & ~tcflag_t(CBAUD)) | BOTHER;
    t.c_cflag = (t.c_cflag & ~tcflag_t(CIBAUD)) | (tcflag_t(BOTHER) << IBSHIFT);
    t.c_ispeed = t.c_ospeed = speed_t(rate);
    return ioctl(fd, TCSETS2, &t) == 0;
}

#!/usr/bin/env python3
"""Writes tones.rsrc.txt: the touch tones the dial command plays, 'snd ' resources 130 to 145.

Each is a format-2 sound resource with one buffer command and a standard sound header: 0.2 seconds of
the key's two frequencies at 8,000 frames a second, 8-bit offset binary. Digits 0 to 9 are 130 to 139,
A to D 140 to 143, "*" 144 and "#" 145. Run it from this folder after a change: python3 maketones.py
"""
import math

ROWS = {'1': 697, '2': 697, '3': 697, 'A': 697, '4': 770, '5': 770, '6': 770, 'B': 770,
        '7': 852, '8': 852, '9': 852, 'C': 852, '*': 941, '0': 941, '#': 941, 'D': 941}
COLUMNS = {'1': 1209, '4': 1209, '7': 1209, '*': 1209, '2': 1336, '5': 1336, '8': 1336, '0': 1336,
           '3': 1477, '6': 1477, '9': 1477, '#': 1477, 'A': 1633, 'B': 1633, 'C': 1633, 'D': 1633}
KEYS = '0123456789ABCD*#'
RATE = 8000
FRAMES = RATE // 5


def samples(key):
    low, high = ROWS[key], COLUMNS[key]
    return bytes(128 + round(50 * math.sin(2 * math.pi * low * i / RATE) +
                             50 * math.sin(2 * math.pi * high * i / RATE)) for i in range(FRAMES))


def main():
    out = ['# The touch tones of the dial command. Written by maketones.py: change that, not this.', '']
    for n, key in enumerate(KEYS):
        out.append("resource 'snd ' %d \"Tone %s\"" % (130 + n, key))
        out.append('  word 2 0 1')                      # format 2, no reference, one command
        out.append('  hex 8051 0000 0000000E')          # bufferCmd with the header at byte 14
        out.append('  long 0 %d' % FRAMES)              # sample pointer, frames
        out.append('  hex %08X' % (RATE << 16))         # rate, 16.16 fixed
        out.append('  long 0 0')                        # loop start and end
        out.append('  hex 00 3C')                       # standard header, base note 60
        data = samples(key)
        for at in range(0, len(data), 64):
            out.append('  hex ' + data[at:at + 64].hex().upper())
        out.append('end')
        out.append('')
    with open('tones.rsrc.txt', 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()

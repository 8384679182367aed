#pragma once

#include <QtGlobal>
#include <array>

namespace host {

// ISO 8859-1 character code -> the EBCDIC byte the host stores. CCSID 500 with ten pairs
// exchanged so that the national characters land where the host's code page keeps them
// (for example '@' 0x44, 'é' 0xC0, '#' 0xB1). A permutation of all 256 byte values.
extern const std::array<quint8, 256> EbcdicTable;

inline quint8 ebcdicOf(uchar latin1)
{
    return EbcdicTable[latin1];
}

} // namespace host

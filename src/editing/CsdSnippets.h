// Ready-made unified-file texts: the empty skeleton and the orchestra headers of the Header menu.
#pragma once

#include <QString>
#include <array>

namespace zs {

// The empty unified-file skeleton (CRLF line ends, starting on a new line, empty sections).
QString CsdSkeleton();

// CRLF, then the four header lines, each a tab, a statement and CRLF.
QString OrchestraHeader(int sampleRate, int controlRate, int ksmps, int channels);

// One item of the Header menu.
struct OrchestraHeaderItem {
    const char* name;     // menu item name
    const char* caption;  // menu caption
    int sampleRate;
    int controlRate;
    int ksmps;
    int channels;
};
inline constexpr std::array<OrchestraHeaderItem, 9> kOrchestraHeaderItems{{
    {"menu22050Mono", "&1)  22050 Hz - Mono", 22050, 2205, 10, 1},
    {"menu22050Stereo", "&2)  22050 Hz - Stereo", 22050, 2205, 10, 2},
    {"menu22050Quadri", "&3)  22050 Hz - Quadri", 22050, 2205, 10, 4},
    {"menu44100Mono", "&4)  44100 Hz - Mono", 44100, 4410, 10, 1},
    {"menu44100Stereo", "&5)  44100 Hz - Stereo", 44100, 4410, 10, 2},
    {"menu44100Quadri", "&6)  44100 Hz - Quadri", 44100, 4410, 10, 4},
    {"menu48000Mono", "&7)  48000 Hz - Mono", 48000, 4800, 10, 1},
    {"menu48000Stereo", "&8)  48000 Hz - Stereo", 48000, 4800, 10, 2},
    {"menu48000Quadri", "&9)  48000 Hz - Quadri", 48000, 4800, 10, 4},
}};

inline QString OrchestraHeader(const OrchestraHeaderItem& item) {
    return OrchestraHeader(item.sampleRate, item.controlRate, item.ksmps, item.channels);
}

}  // namespace zs

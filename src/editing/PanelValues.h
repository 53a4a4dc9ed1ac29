// The panel values both editor windows keep under Software\Zolvane\Window\ ("HIDE" for a
// hidden panel, empty for a shown one).
#pragma once

namespace zs {

struct StoredPanels {
    bool lineNumbersHidden = false;
    bool bookBarHidden = false;
    bool onLineHelpHidden = false;
    bool toolbarHidden = false;
};

// The stored values when RememberLayout is "YES"; every panel shown otherwise.
StoredPanels ReadStoredPanels();

// Writes the values from the shared panel flags; the project window has no BookBar.
void StorePanelValues(bool withBookBar);

}  // namespace zs

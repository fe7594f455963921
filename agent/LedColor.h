#pragma once

// The eight colours of the configurator's lamp button, in the lamp's own
// order. The download logic picks the colour; the lamp widget shows it.
enum TLedBtnColor { LedRed, LedBlue, LedGreen, LedYellow, LedMangenta, LedGray, LedCyan, LedWhite };

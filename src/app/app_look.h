#pragma once

// The application-wide style and font, set once at start before any window: Fusion, and a Chinese
// font at the size the window layouts are drawn for (12 pixels).
void ApplyApplicationLook();

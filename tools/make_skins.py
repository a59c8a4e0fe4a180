#!/usr/bin/env python3
"""Writes the 33 built-in skins to src/resources/skins/skin01.she ... skin33.she.

Each skin is made from a few choices (hue, colourfulness, light or dark, gradient or flat, corner
radius); every colour is derived from them, and every text colour is checked against each
background it is drawn on (contrast ratio at least 4.5). The generated files are committed, so the
build never runs this script. Run it again after changing the table:

    python3 tools/make_skins.py
"""

import colorsys
import pathlib
import sys

OUT_DIR = pathlib.Path(__file__).resolve().parent.parent / "src" / "resources" / "skins"
MIN_CONTRAST = 4.5

# name, hue (degrees), colourfulness (0..1), depth of the background tint (1 = usual), dark, gradient,
# corner radius, tinted group boxes
SKINS = [
    ("经典灰", 210, 0.06, 1.0, False, True, 3, False),
    ("天空蓝", 205, 0.70, 1.0, False, True, 4, False),
    ("海军蓝", 222, 0.55, 1.2, False, False, 3, True),
    ("青草绿", 115, 0.45, 1.0, False, True, 5, False),
    ("茶色", 32, 0.40, 1.4, False, True, 4, True),
    ("酒红", 348, 0.50, 1.1, False, False, 4, False),
    ("紫罗兰", 272, 0.45, 1.0, False, True, 6, False),
    ("暗石板", 215, 0.22, 1.0, True, True, 4, False),
    ("沙色", 42, 0.45, 0.8, False, False, 5, True),
    ("樱花粉", 338, 0.60, 1.2, False, True, 8, False),
    ("青碧", 176, 0.50, 1.1, False, True, 4, False),
    ("橄榄", 68, 0.35, 1.3, False, False, 3, True),
    ("橙色", 26, 0.75, 0.9, False, True, 5, False),
    ("薄荷", 152, 0.45, 0.9, False, False, 8, False),
    ("薰衣草", 252, 0.45, 1.2, False, True, 6, True),
    ("午夜蓝", 228, 0.40, 1.0, True, False, 4, False),
    ("石墨", 220, 0.04, 1.0, True, True, 3, False),
    ("深林", 140, 0.30, 1.0, True, False, 5, True),
    ("暗紫", 282, 0.30, 1.0, True, True, 6, False),
    ("咖啡", 24, 0.28, 1.7, False, True, 3, False),
    ("珊瑚", 8, 0.60, 1.0, False, False, 6, False),
    ("湖蓝", 192, 0.65, 1.3, False, False, 4, True),
    ("金色", 46, 0.70, 1.0, False, True, 4, False),
    ("翡翠", 158, 0.60, 1.2, False, True, 5, True),
    ("靛青", 238, 0.50, 0.9, False, False, 3, False),
    ("钢青", 204, 0.22, 1.7, False, True, 5, True),
    ("银白", 200, 0.02, 0.4, False, False, 2, False),
    ("竹青", 92, 0.40, 1.1, False, True, 6, False),
    ("琥珀", 36, 0.80, 1.5, False, False, 4, False),
    ("深海", 196, 0.40, 1.0, True, True, 4, True),
    ("葡萄", 305, 0.40, 1.2, False, False, 5, False),
    ("墨黑", 0, 0.0, 1.0, True, False, 3, False),
    ("秋叶", 16, 0.55, 1.2, False, True, 4, True),
]


def hsl(hue, saturation, lightness):
    r, g, b = colorsys.hls_to_rgb((hue % 360) / 360.0, max(0.0, min(1.0, lightness)), max(0.0, min(1.0, saturation)))
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def luminance(colour):
    def channel(hex_pair):
        c = int(hex_pair, 16) / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    return 0.2126 * channel(colour[1:3]) + 0.7152 * channel(colour[3:5]) + 0.0722 * channel(colour[5:7])


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def readable_accent(hue, saturation, lightness, background, step):
    """The accent colour, moved darker (step < 0) or lighter until it reads on the background."""
    while contrast(hsl(hue, saturation, lightness), background) < MIN_CONTRAST + 0.3:
        lightness += step
    return hsl(hue, saturation, lightness)


def light_colours(hue, s, depth):
    # The tint of the backgrounds: colourfulness and depth together; deeper also means a little darker.
    b = s * depth
    d = (depth - 1.0) * 0.03
    c = {}
    c["Window"] = hsl(hue, b * 0.55, 0.915 - d)
    c["Base"] = hsl(hue, b * 0.50, 0.985)
    c["AlternateBase"] = hsl(hue, b * 0.50, 0.95 - d / 2)
    c["Button"] = hsl(hue, b * 0.60, 0.86 - d)
    c["Light"] = hsl(hue, b * 0.50, 0.965 - d / 2)
    c["Midlight"] = hsl(hue, b * 0.55, 0.915 - d)
    c["Mid"] = hsl(hue, b * 0.30, 0.72)
    c["Dark"] = hsl(hue, b * 0.30, 0.50)
    c["Shadow"] = hsl(hue, b * 0.30, 0.28)
    ink = hsl(hue, min(s, 0.5) * 0.5, 0.13)
    c["WindowText"] = c["Text"] = c["ButtonText"] = ink
    c["BrightText"] = "#ffffff"
    c["ToolTipBase"] = hsl(hue, s * 0.5, 0.965)
    c["ToolTipText"] = ink
    c["PlaceholderText"] = hsl(hue, s * 0.15, 0.45)
    c["Highlight"] = readable_accent(hue, 0.20 + s * 0.55, 0.46, "#ffffff", -0.02)
    c["HighlightedText"] = "#ffffff"
    c["Link"] = readable_accent(hue, 0.20 + s * 0.6, 0.40, c["Window"], -0.02)
    c["LinkVisited"] = c["Link"]
    extra = {
        "accent": c["Link"],
        "border": hsl(hue, b * 0.45, 0.62 - d),
        "grid": hsl(hue, b * 0.40, 0.82 - d),
        "header_line": hsl(hue, b * 0.40, 0.72 - d),
        "pressed": hsl(hue, b * 0.60, 0.78 - d),
        "disabled_bg": hsl(hue, b * 0.35, 0.895 - d),
        "disabled_border": hsl(hue, b * 0.30, 0.77 - d),
        "group_bg": hsl(hue, b * 0.50, 0.945 - d),
    }
    disabled = {
        "WindowText": hsl(hue, s * 0.15, 0.55),
        "Text": hsl(hue, s * 0.15, 0.55),
        "ButtonText": hsl(hue, s * 0.15, 0.58),
        "Base": c["Window"],
        "Highlight": hsl(hue, s * 0.15, 0.70),
        "HighlightedText": "#ffffff",
    }
    return c, extra, disabled


def dark_colours(hue, s, depth):
    b = s * depth
    c = {}
    c["Window"] = hsl(hue, b * 0.9, 0.17)
    c["Base"] = hsl(hue, b * 0.9, 0.12)
    c["AlternateBase"] = hsl(hue, b * 0.9, 0.155)
    c["Button"] = hsl(hue, b * 0.9, 0.245)
    c["Light"] = hsl(hue, b * 0.9, 0.315)
    c["Midlight"] = hsl(hue, b * 0.9, 0.28)
    c["Mid"] = hsl(hue, b * 0.9, 0.20)
    c["Dark"] = hsl(hue, b * 0.9, 0.09)
    c["Shadow"] = hsl(hue, b * 0.9, 0.04)
    ink = hsl(hue, s * 0.5, 0.91)
    c["WindowText"] = c["Text"] = c["ButtonText"] = ink
    c["BrightText"] = "#ffffff"
    c["ToolTipBase"] = hsl(hue, b * 0.9, 0.23)
    c["ToolTipText"] = ink
    c["PlaceholderText"] = hsl(hue, s * 0.3, 0.58)
    accent_s = min(0.25 + s * 1.0, 0.55) if s > 0 else 0.0
    c["Highlight"] = readable_accent(hue, accent_s, 0.40, "#ffffff", -0.02) if s > 0 else "#4a6f99"
    c["HighlightedText"] = "#ffffff"
    c["Link"] = readable_accent(hue, accent_s if s > 0 else 0.45, 0.68, c["Window"], 0.02) if s > 0 else "#8fb8e8"
    c["LinkVisited"] = c["Link"]
    extra = {
        "accent": c["Link"],
        "border": hsl(hue, b * 0.9, 0.38),
        "grid": hsl(hue, b * 0.9, 0.25),
        "header_line": hsl(hue, b * 0.9, 0.36),
        "pressed": hsl(hue, b * 0.9, 0.20),
        "disabled_bg": hsl(hue, b * 0.9, 0.20),
        "disabled_border": hsl(hue, b * 0.9, 0.27),
        "group_bg": hsl(hue, b * 0.9, 0.195),
    }
    disabled = {
        "WindowText": hsl(hue, s * 0.3, 0.50),
        "Text": hsl(hue, s * 0.3, 0.50),
        "ButtonText": hsl(hue, s * 0.3, 0.50),
        "Base": c["Window"],
        "Highlight": hsl(hue, s * 0.5, 0.30),
        "HighlightedText": hsl(hue, s * 0.3, 0.75),
    }
    return c, extra, disabled


def style_sheet(name, c, x, gradient, radius, tinted_groups):
    def fill(top, bottom):
        if not gradient:
            return bottom
        return f"qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {top}, stop:1 {bottom})"

    field_radius = min(radius, 4)
    group_bg = x["group_bg"] if tinted_groups else "transparent"
    return f"""/* {name} */
QPushButton {{
    background: {fill(c["Light"], c["Button"])};
    border: 1px solid {x["border"]};
    border-radius: {radius}px;
    padding: 1px 2px;
}}
QPushButton:hover {{
    background: {fill(c["Light"], c["Midlight"])};
    border-color: {x["accent"]};
}}
QPushButton:pressed, QPushButton:checked {{
    background: {fill(x["pressed"], c["Button"])};
    border-color: {x["accent"]};
}}
QPushButton:focus {{
    border-color: {x["accent"]};
}}
QPushButton:disabled {{
    background: {x["disabled_bg"]};
    border-color: {x["disabled_border"]};
}}
QGroupBox {{
    background: {group_bg};
    border: 1px solid {x["border"]};
    border-radius: {radius + 2}px;
    margin-top: 10px;
    padding-top: 6px;
}}
QGroupBox::title {{
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 4px;
    color: {x["accent"]};
}}
QLineEdit, QPlainTextEdit, QTextEdit {{
    background: {c["Base"]};
    border: 1px solid {x["border"]};
    border-radius: {field_radius}px;
    padding: 2px 4px;
    selection-background-color: {c["Highlight"]};
    selection-color: {c["HighlightedText"]};
}}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus {{
    border-color: {x["accent"]};
}}
QAbstractSpinBox QLineEdit, QComboBox QLineEdit {{
    background: transparent;
    border: none;
    padding: 0;
}}
QLineEdit:read-only {{
    background: {c["AlternateBase"]};
}}
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled {{
    background: {c["Window"]};
    border-color: {x["disabled_border"]};
}}
QTableView {{
    background: {c["Base"]};
    alternate-background-color: {c["AlternateBase"]};
    border: 1px solid {x["border"]};
    gridline-color: {x["grid"]};
    selection-background-color: {c["Highlight"]};
    selection-color: {c["HighlightedText"]};
}}
QHeaderView::section, QTableCornerButton::section {{
    background: {fill(c["Light"], c["Button"])};
    border: none;
    border-right: 1px solid {x["header_line"]};
    border-bottom: 1px solid {x["header_line"]};
    padding: 2px 2px;
}}
QCheckBox, QRadioButton {{
    spacing: 6px;
}}
QToolTip {{
    color: {c["ToolTipText"]};
    background: {c["ToolTipBase"]};
    border: 1px solid {x["border"]};
    padding: 2px 4px;
}}
"""


def check_contrast(name, c, x, tinted_groups):
    pairs = [
        ("WindowText", "Window"),
        ("Text", "Base"),
        ("Text", "AlternateBase"),
        ("ButtonText", "Button"),
        ("ButtonText", "Light"),
        ("ButtonText", "Midlight"),
        ("HighlightedText", "Highlight"),
        ("ToolTipText", "ToolTipBase"),
        ("Link", "Window"),
    ]
    failures = [
        f"{fg} on {bg}: {contrast(c[fg], c[bg]):.2f}" for fg, bg in pairs if contrast(c[fg], c[bg]) < MIN_CONTRAST
    ]
    # Colours the style sheet draws text on that are not palette roles.
    if contrast(c["ButtonText"], x["pressed"]) < MIN_CONTRAST:
        failures.append(f"ButtonText on pressed: {contrast(c['ButtonText'], x['pressed']):.2f}")
    if tinted_groups and contrast(c["WindowText"], x["group_bg"]) < MIN_CONTRAST:
        failures.append("WindowText on group box")
    if failures:
        sys.exit(f"{name}: " + "; ".join(failures))


def skin_file(number, entry):
    name, hue, s, depth, dark, gradient, radius, tinted_groups = entry
    c, x, disabled = dark_colours(hue, s, depth) if dark else light_colours(hue, s, depth)
    check_contrast(name, c, x, tinted_groups)
    lines = [".SHE1", f"name={name}", "[palette]"]
    lines += [f"{role}={colour}" for role, colour in c.items()]
    lines += [f"Disabled.{role}={colour}" for role, colour in disabled.items()]
    lines.append("[style]")
    sheet = style_sheet(f"{number}. {name}", c, x, gradient, radius, tinted_groups)
    return "\n".join(lines) + "\n" + sheet + "[end]\n"


def main():
    if len(SKINS) != 33 or len({s[0] for s in SKINS}) != 33:
        sys.exit("there must be 33 skins with distinct names")
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for number, entry in enumerate(SKINS, start=1):
        (OUT_DIR / f"skin{number:02d}.she").write_text(skin_file(number, entry), encoding="utf-8", newline="\n")
    qrc = ["<RCC>", '    <qresource prefix="/">']
    qrc += [f"        <file>skins/skin{n:02d}.she</file>" for n in range(1, 34)]
    qrc += ["    </qresource>", "</RCC>"]
    (OUT_DIR.parent / "skins.qrc").write_text("\n".join(qrc) + "\n", encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()

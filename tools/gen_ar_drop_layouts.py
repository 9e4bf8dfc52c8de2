#!/usr/bin/env python3
"""Writes the JSON UI layouts of the AR drop-recording screens under
resources/AR/Layouts: the shared panel (step tips, info text, Discard and
Exit), the record menu, the position menu and the review menu. Each panel is
one column of rows, one row per element, with the element ids the screens
bind and answer. Run from the repository root; --check only compares."""

import json
import sys

from genfiles import sync

STYLES = [
    {"Name": "ButtonStyle", "Colour": "3366CCFF", "Sprite": "UI/Bubbles/SolidParent"},
    {"Name": "LabelStyle", "FontSize": 24, "Colour": "FFFFFFFF", "TextAlignment": "Center"},
    {"Name": "InfoStyle", "FontSize": 22, "Colour": "FFFFFFFF", "TextOverflow": True, "TextAlignment": "Left"},
]


def button(name, label):
    """A button quad and its label text over the same row."""
    return [("Button", name, label)]


def tip(name, label):
    return [("Tip", name, label)]


def info(name):
    return [("Info", name, "")]


def layout(width, rows):
    columns = [{"Name": "Left", "Type": "Pixel", "Size": 20},
               {"Name": "Main", "Type": "PercentFreeSpace", "Size": 100.0},
               {"Name": "Right", "Type": "Pixel", "Size": 20}]
    grid_rows = [{"Name": "Top", "Type": "Pixel", "Size": 20}]
    regions = [{"Name": "Background", "ColumnSpan": "Left,Right", "RowSpan": "Top,Bottom"}]
    elements = [{"Type": "Quad", "Name": "Background", "Region": "Background", "Colour": "202020E6"}]
    height = 40
    for i, (kind, name, label) in enumerate(e for row in rows for e in row):
        row = "Row%d" % i
        size = 120 if kind == "Info" else 60
        height += size + 10
        grid_rows.append({"Name": row, "Type": "Pixel", "Size": size})
        grid_rows.append({"Name": row + "Gap", "Type": "Pixel", "Size": 10})
        region = row + "Region"
        regions.append({"Name": region, "ColumnSpan": "Main,Main", "RowSpan": "%s,%s" % (row, row)})
        if kind == "Button":
            elements.append({"Type": "Quad", "Name": name, "Region": region, "Style": "ButtonStyle",
                             "Raycast": "Button", "ImageType": "Sliced", "PreserveAspect": False})
            elements.append({"Type": "Text", "Name": name.replace("Button", "Text") if name != "RecConfirmButton"
                             else "RecConfirmText", "Region": region, "Style": "LabelStyle", "Text": label})
        elif kind == "Tip":
            elements.append({"Type": "Text", "Name": name, "Region": region, "Style": "LabelStyle", "Text": label})
        else:
            elements.append({"Type": "Text", "Name": name, "Region": region, "Style": "InfoStyle", "Text": label})
    grid_rows.append({"Name": "Bottom", "Type": "Pixel", "Size": 20})
    return {"Layout": [{"Name": "Main", "Width": width, "Height": height + 20, "Columns": columns, "Rows": grid_rows,
                        "Regions": regions, "Style": STYLES, "UIElement": elements}]}


PANELS = {
    "RecordSharedUI": layout(420, [
        tip("TipRecord", "1. Record"), tip("TipPosition", "2. Position"), tip("TipReview", "3. Review"),
        tip("TipSend", "4. Send"), info("InfoText"), button("DiscardButton", "Discard"),
        button("ExitButton", "Exit")]),
    "RecordFaceMenu": layout(360, [
        button("RecConfirmButton", "Record"), button("PlaybackButton", "Play"), button("ClearButton", "Clear")]),
    "RecordPositionMenu": layout(360, [
        button("ConfirmButton", "Confirm"), button("ResetButton", "Reset")]),
    "RecordReviewMenu": layout(360, [
        button("PlaybackButton", "Play"), button("RenameButton", "Rename"), button("SaveButton", "Save")]),
}


def files():
    return {"resources/AR/Layouts/%s.json" % name: json.dumps(panel, indent=2) + "\n" for name, panel in PANELS.items()}


def main():
    sys.exit(sync(files(), "gen_ar_drop_layouts.py"))


main()

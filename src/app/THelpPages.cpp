// THelpPages: the keyboard shortcut table, generated from the menus, and the licence page.
#include "THelpPages.h"

#include "TMainMenu.h"
#include "core/QubrixVersion.h"

namespace {
// Works in one pass over the input, so the '&' of an entity just written is not escaped again:
// "a<b" gives "a&lt;b". Text must go through here exactly once; a second call would show the
// entities themselves.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A menu caption as the user reads it: without the access key marker.
std::string Plain(const char* caption) {
    // A '&' is kept only when another one follows it: "&Open" gives "Open", and in "A && B" the
    // first '&' stays and the second is dropped, giving "A & B". Looking at p[1] is in bounds
    // because the string ends with a zero.
    std::string out;
    for (const char* p = caption; *p; ++p)
        if (*p != '&' || p[1] == '&') out += *p;
    return out;
}

// Leaves the body and html elements open; the page that starts with it closes them, through Footer
// or by itself. The title is escaped here, so callers pass plain text.
std::string Head(const std::string& title) {
    return "<html><head><title>" + Escape(title) + "</title></head><body><h2>" + Escape(title) + "</h2>";
}

std::string Footer() {
    // The link targets repeat the values of THelpPages::KeyboardShortcuts and THelpPages::License
    // as literals, here and in the contents page. A changed topic name has to be changed in these
    // places too.
    return "<hr><p><a href=\"#KeyboardShortcuts\">Keyboard Shortcuts</a> | <a "
           "href=\"#GNUGPL\">License</a></p>"
           "</body></html>";
}

std::string ShortcutsPage() {
    std::string html = Head("Keyboard Shortcuts");
    html += "<h3>Main window</h3><table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
            "<tr><th>Key</th><th>Command</th></tr>";
    std::string menu;
    for (const auto& e : MainMenuEntries()) {
        // The menu name is taken before entries without a shortcut are skipped. In the other order
        // a menu without a shortcut of its own would leave its commands listed under the menu
        // before it. Entries of deeper levels are shown directly under the menu-bar name, without
        // the submenus between.
        if (e.Level == 0) menu = Plain(e.Caption);
        if (*e.Shortcut == 0) continue;
        // A menu-bar command is its own menu.
        const std::string command = e.Level == 0 ? menu : menu + " > " + Plain(e.Caption);
        // Escaping comes after the path is put together, so its " > " becomes "&gt;" along with
        // any special characters of the captions.
        html += "<tr><td>" + Escape(e.Shortcut) + "</td><td>" + Escape(command) + "</td></tr>";
    }
    html += "</table><h3>Wave view, Text view and dialogs</h3><table border=\"1\" cellpadding=\"3\" "
            "cellspacing=\"0\"><tr><th>Key</th><th>Action</th></tr>";
    for (const auto& k : ViewKeys())
        html += "<tr><td>" + Escape(k.Key) + "</td><td>" + Escape(k.Action) + "</td></tr>";
    html += "<tr><td>Enter</td><td>Dialogs: OK</td></tr><tr><td>Escape</td><td>Dialogs: Cancel</td></tr>";
    // The key names in this paragraph are fixed text, unlike the table above, which follows the
    // menu entries. Changing one of these shortcuts means changing the words here as well.
    html += "</table><p>Repeat (Shift+F9) captures one record after the other, runs the decoders set up on "
            "each and stops at the first record that meets the stop conditions (Records > Stop Conditions). "
            "Stop! (F10) ends a repeat after the record being captured; given again, it stops that capture at "
            "once. Previous Record (F7) and Next Record (F8) step through the records kept in memory.</p>";
    return html + Footer();
}

std::string LicencePage(const std::string& licenceText) {
    std::string html = Head("License");
    html +=
        "<p>" + Escape(std::string(QubrixTitle) + " " + QubrixVersion) +
        " is free software: you can redistribute it and/or modify it under the terms of the GNU General "
        "Public License as published by the Free Software Foundation, either version 2 of the License, or "
        "(at your option) any later version.</p>"
        "<p>This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
        "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the "
        "GNU General Public License for more details.</p>";
    // The text goes into a pre element so that its line breaks survive, and is escaped so that
    // angle brackets in it are not read as tags.
    if (licenceText.empty())
        html += "<p>The full text of the GNU General Public License is at "
                "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html.</p>";
    else
        html += "<pre>" + Escape(licenceText) + "</pre>";
    return html + Footer();
}
} // namespace

// Topics are compared exactly, including case. The contents page is the fallback and closes its
// HTML itself, since its list already holds the links that Footer would add.
std::string THelpPages::Page(const std::string& topic, const std::string& licenceText) {
    if (topic == KeyboardShortcuts) return ShortcutsPage();
    if (topic == License) return LicencePage(licenceText);
    std::string html = Head(std::string(QubrixTitle) + " Help");
    html += "<ul><li><a href=\"#KeyboardShortcuts\">Keyboard Shortcuts</a></li>"
            "<li><a href=\"#GNUGPL\">License</a></li></ul>";
    return html + "</body></html>";
}

#pragma once

#include "TSkinImage.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// Shared routines of module windows: read-only propagation, focusing, field errors.
//
// Controls take part through Qt properties, so the routines work with any control class, a module's
// own included: "readOnly" (bool) makes a control read-only; "dataSource" (a
// db::DataSource as QObject*) and "dataField" bind it to a field; the dynamic property "Tag" set
// to -1 keeps a control from catching field errors.

// Sets "readOnly" of every control inside panel, descending into nested panels, group boxes,
// scroll areas and every page of tab widgets. Controls without the property are left alone; the
// inner parts of composite controls are not visited.
void SetPanelReadOnly(QWidget* panel, bool readOnly);
// Focuses the first direct child of panel in tab order that takes the focus by tab, is enabled,
// not hidden, and has a "readOnly" property that is false. Nothing happens when there is none or
// it cannot take the focus.
void FocusFirstEditControl(QWidget* panel);
// Makes the first tab page that holds control (walking up its parents) the current page.
void ShowTabSheetOf(QWidget* control);
// True when the widget can take the focus: shown, enabled and accepting focus.
bool CanFocus(const QWidget* control);
// Kind 3 only: the field-error JSON {"f": "<data set>.<field>", "m": message}. Focuses the first
// bound control of form whose data set name and field equal "f" (walking stops at that control
// even when it cannot take the focus) and shows "m"; when no control took the message it is shown
// anyway. An "f" that is empty or text that is not an object shows nothing.
void HandleFieldError(quint8 kind, const QString& text, QWidget* form);
// Gives a window its rounded region: the whole rectangle minus three pixels at each top corner,
// or the whole rectangle while it is maximised.
void SetRoundedRegion(QWidget* window);

// The program's main window as registered with SetShellWindow; none without one.
QWidget* GetShellWindow();
// Shows a window the program opens for the clerk in front of the window it was opened from, with
// the focus, also when a timer or a telephone call opens it while the clerk works elsewhere. The
// window is made transient for its opener (whatever its parent, which stays its owner in memory),
// so that a window manager keeps it above that window and never hides a modal dialog behind it;
// the opener is the one given, else the modal dialog or active window it was opened from, else the
// main window, and a window already above the window (directly or through others) is left as it
// is. Then the window is shown when hidden and activated, which a window manager takes as a
// request to raise it and give it the focus (one that shows without activating is only raised).
// Windows call it as they are shown.
void BringToFront(QWidget* window, QWidget* opener = nullptr);
// Keeps a window that asks for the clerk whatever he is doing (the call window) within reach of his
// clicks while a modal dialog or editor is open: whenever a modal window would block it, it becomes
// that window's own (transient for it), which Qt never blocks, and after that window goes, the next
// modal one's. The modal window goes on blocking every other window behind it; a modal dialog the
// window opened itself blocks it as any dialog blocks its opener.
void KeepReachableOverModals(QWidget* window);
// The PNG skin image of that name (matched without case); a null pixmap when the skin library
// does not hold it.
QPixmap LoadSkinPixmap(const QString& name);
// Loads the skin image into the label; a missing image leaves the label as it is and returns false.
bool LoadSkinImage(QLabel* image, const QString& name);
// Shows the skin image of that name in the image control, or its fallback glyph without one.
void LoadSkinImage(TSkinImage* image, const QString& name, TSkinImage::Glyph fallback);
// Labels that open another function look like links only where the user may use them.
void SetLabelAsLink(QLabel* label, bool on);

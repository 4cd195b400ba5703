#pragma once

#include "sheet/Failure.h"

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace sp {

// A failure of the window placement memory.
class EWinPlaceError : public Failure {
  public:
    using Failure::Failure;
};

// Window placement memory of one form: its owner's normal position and size, kept as a
// 44-byte binary value named after the owner form and this component ("frmMain" +
// "WinPlace1") under KeyName in the current user's store. The form's creation restores
// it and its destruction saves it.
class TWinPlace final : public QObject {
    Q_OBJECT

  public:
    // owner: the form whose placement this keeps; name: the component's name ("WinPlace1").
    TWinPlace(QWidget* owner, const QString& name);

    // One key for all instances: setting it on any changes it for all. Starts empty.
    QString KeyName() const;
    void setKeyName(const QString& keyName);

    // The stored value's name: the owner form's component name (its class name without the
    // leading T) followed by this component's name.
    QString valueName() const;

    // Applies the stored normal position and size. Nothing changes when nothing usable is
    // stored (missing, shorter than the record, empty rectangle). A value that is not binary
    // or longer than the record throws EWinPlaceError "'%s' のﾃﾞｰﾀ型が不正です".
    // A stored maximised or minimised state is applied only to a visible owner; a window
    // restored before its first showing opens in its normal state.
    void RestorePlacement();

    // Stores the owner's placement, always in the record's binary form, so a value its restore
    // refused is replaced and refused only once. A window that was never shown nor restored
    // stores its designed placement (designedGeometry).
    void SavePlacement();

    // Where the owner opens when nothing is restored: where its form put it, or, when the form
    // gives no position, its size centred on the primary screen's free area.
    QRect designedGeometry() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_owner;
    bool m_placed = false; // shown or restored at least once
};

} // namespace sp

#pragma once
// A top-level window with a stored design: caption, client size, colour, font and placement.
// Forms are created hidden. Each has a canvas, an image of its client area that it shows
// beneath its controls.

#include "Canvas.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

enum class TPosition { poDesigned, poDefault, poScreenCenter };

/// The edges of its form that a control keeps its distance to when the form is resized.
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TForm : public QWidget {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetClientSize(int width, int height);
    void SetColor(const QColor& color);
    void SetPosition(TPosition position) { FPosition = position; }
    void Show() { show(); }

    TCanvas& Canvas() { return FCanvas; }

    /// Keeps the control's distances to the anchored edges as the form's size changes. Call
    /// after the control and the client size are placed.
    void Anchor(QWidget* control, int anchors);

    std::function<void()> OnShow;
    /// Runs when the application destroys the form, before any of it is gone.
    std::function<void()> OnDestroy;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TApplication;
    void FitSurface(const QSize& size);
    void ApplyAnchors();

    struct Anchored {
        QWidget* Control;
        int Anchors;
        QRect Designed;
        QSize DesignedClient;
    };
    std::vector<Anchored> FAnchored;
    bool FIsMainForm = false;
    bool FPlaced = false;
    TPosition FPosition = TPosition::poDesigned;
    QImage FSurface;
    TCanvas FCanvas;
};

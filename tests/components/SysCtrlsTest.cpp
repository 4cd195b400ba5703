/*
 * Checks which owners the animation component accepts, how the application's main form is
 * remembered, and which sounds a window's state changes cause. The sounds go to a sink that adds
 * them to a list, so nothing has to be played and their order can be compared.
 */
#include "components/SysCtrls.h"
#include "platform/Sound.h"

#include <QTest>
#include <QWidget>

#include <vector>

using sp::TAnimateForm;
using sp::sound::Event;

namespace {

// Gives the error's message, or an empty string if the component could be made. That component is
// destroyed again before the return.
QString failureOf(QObject* owner)
{
    try {
        TAnimateForm form(owner);
    } catch (const sp::EAnimateFormError& e) {
        return QString::fromStdString(e.message());
    }
    return {};
}

} // namespace

class SysCtrlsTest : public QObject {
    Q_OBJECT

  private slots:
    void init()
    {
        m_played.clear();
        sp::sound::setSink([this](Event e) { m_played.push_back(e); });
    }
    // The sink captures this test object, so it is taken out after each test and can't be called
    // later.
    void cleanup() { sp::sound::setSink(nullptr); }

    // A child widget fails like a plain object: being a QWidget isn't enough, it has to be a
    // window of its own.
    void ownerMustBeAForm()
    {
        QObject plain;
        QWidget form;
        auto* child = new QWidget(&form);
        const QString message = QStringLiteral("Owner must be a form");
        QCOMPARE(failureOf(nullptr), message);
        QCOMPARE(failureOf(&plain), message);
        QCOMPARE(failureOf(child), message);
    }

    // Creation succeeds only while no main form is set. Once one is set even that form is refused,
    // so the component has to be made before setApplicationMainForm is called.
    void onlyOnTheMainForm()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("TfrmMain"));
        QVERIFY(sp::applicationMainForm() == nullptr);
        QCOMPARE(failureOf(&main), QString()); // created with the first form
        sp::setApplicationMainForm(&main);
        QWidget second;
        QCOMPARE(failureOf(&second), QStringLiteral("AnimateForm muse be placed in a main form"));
        QCOMPARE(failureOf(&main), QStringLiteral("AnimateForm muse be placed in a main form"));
    }

    void aGoneMainFormLeavesNone()
    {
        {
            QWidget main;
            sp::setApplicationMainForm(&main);
            QCOMPARE(sp::applicationMainForm(), &main);
        }
        QVERIFY(sp::applicationMainForm() == nullptr);
    }

    // Only entering and leaving the minimised state makes a sound; going from normal to maximised
    // leaves the count at two.
    void minimiseAndRestoreSound()
    {
        QWidget form;
        new TAnimateForm(&form);
        form.show();
        QVERIFY(m_played.empty());
        form.showMinimized();
        QCOMPARE(m_played, std::vector<Event>{Event::Minimize});
        form.showMinimized(); // no change of state, no sound
        QCOMPARE(m_played.size(), std::size_t{1});
        form.showNormal();
        QCOMPARE(m_played, (std::vector<Event>{Event::Minimize, Event::RestoreUp}));
        form.showMaximized();
        QCOMPARE(m_played.size(), std::size_t{2});
    }

    void eventNames()
    {
        QCOMPARE(sp::sound::eventName(Event::Minimize), "Minimize");
        QCOMPARE(sp::sound::eventName(Event::RestoreUp), "RestoreUp");
    }

  private:
    std::vector<Event> m_played;
};

QTEST_MAIN(SysCtrlsTest)
#include "SysCtrlsTest.moc"

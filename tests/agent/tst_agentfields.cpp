#include "AgentFields.h"
#include "AgentPages.h"

#include <QSet>
#include <QString>
#include <QTest>

// The settings table every page, the configuration file and the command
// line read: a row that contradicts itself would show up only on one of them.
class TestAgentFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyField_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < AgentFields::All().size(); ++i)
            QTest::newRow(qPrintable(AgentFields::All()[i].Key)) << static_cast<int>(i);
    }

    void everyField()
    {
        QFETCH(int, index);
        const TAgentField& field = AgentFields::All()[index];
        // A missing key must read as a value the store button would take.
        QCOMPARE(AgentFields::Check(field, field.Default), QString());
        QVERIFY(AgentPages::IsReadRequest(field.Read));
        QVERIFY(AgentPages::ReadRequests(field.Page, 2).contains(field.Read));
        QCOMPARE(AgentFields::PageOf(field.Section), field.Page);
        QCOMPARE(AgentFields::SectionOf(field.Page), std::optional(field.Section));
        if (field.Edit)
            QCOMPARE(AgentFields::OfEdit(field.Edit), &field);

        // Setting a value the check passes shows it again.
        TAgentSettings settings;
        settings.LVZiz.resize(2);
        field.Set(settings, field.Default);
        QCOMPARE(field.Get(settings), field.Default);
    }

    void keysAreUniqueInTheirSection()
    {
        QSet<QString> names;
        for (const TAgentField& field : AgentFields::All()) {
            const QString name = QString::number(field.Section) + QLatin1Char('/') + field.Key;
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    void pagesWithoutSettings_haveNoSection()
    {
        for (const TAgentPage page : {apPort, apDevice, apClock})
            QCOMPARE(AgentFields::SectionOf(page), std::nullopt);
        QCOMPARE(AgentFields::OfEdit(&TAgentSettings::EdDate), nullptr);
    }
};

QTEST_MAIN(TestAgentFields)
#include "tst_agentfields.moc"

#include <QTest>
class TestMetricsWebConfig : public QObject { Q_OBJECT };
QTEST_MAIN(TestMetricsWebConfig)
#include "tst_metricswebconfig.moc"

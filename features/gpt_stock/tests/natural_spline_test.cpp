// The sampled natural spline passes through every value, is straight for collinear values and
// has no curvature at its ends.
#include "features/gpt_stock/presentation/chart/natural_spline.h"

#include <gtest/gtest.h>

using tovik::gpt_stock::sampleNaturalSpline;

TEST(NaturalSplineTest, ThroughTheKnotsAndFlatAtTheEnds) {
    EXPECT_TRUE(sampleNaturalSpline({}).isEmpty());
    EXPECT_EQ(sampleNaturalSpline({5}), (QList<QPointF>{{0, 5}}));
    const QList<QPointF> line = sampleNaturalSpline({1, 2, 3, 4}, 4);
    ASSERT_EQ(line.size(), 13);
    for (const QPointF& p : line) EXPECT_NEAR(p.y(), 1 + p.x(), 1e-12);

    const QList<double> values{100, 101, 99.5, 102, 98};
    const QList<QPointF> curve = sampleNaturalSpline(values, 8);
    ASSERT_EQ(curve.size(), 33);
    for (int i = 0; i < values.size(); ++i) EXPECT_NEAR(curve[i * 8].y(), values[i], 1e-9) << i;
    // Zero second derivative at the ends: the first three samples lie nearly on a line.
    const double d1 = curve[1].y() - curve[0].y(), d2 = curve[2].y() - curve[1].y();
    EXPECT_NEAR(d1, d2, std::abs(d1) * 0.2 + 1e-6);
    // Long series stay linear work and finite.
    QList<double> many;
    for (int i = 0; i < 100000; ++i) many.append(i % 7);
    const QList<QPointF> big = sampleNaturalSpline(many, 2);
    EXPECT_EQ(big.size(), 2 * (many.size() - 1) + 1);
    for (const QPointF& p : big) ASSERT_TRUE(std::isfinite(p.y()));
}

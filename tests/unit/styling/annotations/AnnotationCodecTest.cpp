#include "styling/annotations/AnnotationCodec.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "styling/annotations/AnnotationFields.h"

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::AnnotationCodec;
using Fields = tavelo::styling::AnnotationFields;

// Each number field of the table with where the codec keeps it.
struct NumberField {
    const Fields::Number& field;
    double (*stored)(const Annotation&);
};
const NumberField kNumbers[] = {
    {Fields::width, [](const Annotation& a) { return a.width; }},
    {Fields::cornerRadius, [](const Annotation& a) { return a.cornerRadius; }},
    {Fields::fontSize, [](const Annotation& a) { return a.fontSize; }},
    {Fields::number, [](const Annotation& a) { return double(a.number); }},
};

QJsonArray documentWith(QLatin1String key, double value) {
    return QJsonArray{QJsonObject{{"kind", "step"}, {key, value}}};
}

TEST(AnnotationCodecTest, TheTablesBoundsAreReadAndTheNumbersBeyondThemRefused) {
    for (const NumberField& n : kNumbers) {
        const QString key = n.field.key;
        for (const double inside : {n.field.minimum, n.field.maximum}) {
            QString error;
            const auto items = AnnotationCodec::decode(documentWith(n.field.key, inside), &error);
            ASSERT_TRUE(items) << qPrintable(key) << " " << inside << ": " << qPrintable(error);
            EXPECT_EQ(n.stored(items->front()), inside) << qPrintable(key);
        }
        for (const double outside : {n.field.minimum - 1, n.field.maximum + 1}) {
            QString error;
            EXPECT_FALSE(AnnotationCodec::decode(documentWith(n.field.key, outside), &error))
                << qPrintable(key) << " " << outside;
            // The message names the annotation, the key and the range.
            EXPECT_TRUE(error.startsWith("annotation 1: " + key + " must be from "))
                << qPrintable(error);
            EXPECT_TRUE(error.contains(QString::number(n.field.maximum, 'g', 12)))
                << qPrintable(error);
        }
    }
}

// Hand-written documents leave fields out; they read as they always have, whatever a new
// editor's marks start with.
TEST(AnnotationCodecTest, AFieldLeftOutKeepsTheDefaultDocumentsHadBefore) {
    QString error;
    const auto items =
        AnnotationCodec::decode(QJsonArray{QJsonObject{{"kind", "rectangle"}}}, &error);
    ASSERT_TRUE(items) << qPrintable(error);
    const Annotation& a = items->front();
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.cornerRadius, 0);
    EXPECT_EQ(a.fontSize, 28);
    EXPECT_EQ(a.number, 1);
    EXPECT_FALSE(a.filled);
    EXPECT_FALSE(a.bold);
    EXPECT_FALSE(a.pill);
    EXPECT_EQ(a.color, (tavelo::styling::Color{1, 0.231, 0.188, 1}));
}

// A badge's number is whole; a fraction is the wrong kind of value, not a number out of range.
TEST(AnnotationCodecTest, AFractionalStepNumberIsTheWrongKind) {
    QString error;
    EXPECT_FALSE(AnnotationCodec::decode(documentWith(Fields::number.key, 2.5), &error));
    EXPECT_EQ(error, "annotation 1: number has a value of the wrong kind");
}

}  // namespace

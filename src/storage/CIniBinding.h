#pragma once

#include "storage/CIniValue.h"
#include "storage/CValueLimit.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>

// One key of an INI group tied to a record field: how the field is written and how it is read back. The
// writer and the reader of a file format share one list of these, so the two can never disagree on a key.
template <class Record>
class CIniBinding
{
public:
    QString key;
    std::function<QVariant(const Record &)> value;
    std::function<void(Record &, const QVariant &)> store;

    void write(const Record &record, QSettings &settings) const { settings.setValue(key, value(record)); }
    // A missing key stores the binding's missing value, as every key of the format has one.
    void read(QSettings &settings, Record &record) const { store(record, settings.value(key)); }
};

// Binds a key to a getter and setter pair of Record or of one of its bases. Numbers and rectangles read
// back are kept within the limit.
template <class Record, class Owner, class Value, class Argument>
CIniBinding<Record> bindIniKey(const char *key, Value (Owner::*getter)() const, void (Owner::*setter)(Argument),
                               const std::common_type_t<Value> &missing, CValueLimit limit = CValueLimit())
{
    static_assert(std::is_base_of_v<Owner, Record>, "the accessors must belong to the record");
    CIniBinding<Record> binding;
    binding.key = QLatin1String(key);
    binding.value = [getter](const Record &record) { return QVariant::fromValue((record.*getter)()); };
    binding.store = [setter, missing, limit](Record &record, const QVariant &stored) {
        Value value = CIniValue::convert(stored, missing);
        if constexpr (std::is_same_v<Value, int> || std::is_same_v<Value, QRect>)
            value = limit.apply(value);
        (record.*setter)(value);
    };
    return binding;
}

// A flag written as the number 0 or 1 rather than as true or false; read back in either form.
template <class Record, class Owner, class Argument>
CIniBinding<Record> bindIniFlagAsNumber(const char *key, bool (Owner::*getter)() const,
                                        void (Owner::*setter)(Argument), bool missing)
{
    CIniBinding<Record> binding = bindIniKey<Record>(key, getter, setter, missing);
    binding.value = [getter](const Record &record) { return QVariant((record.*getter)() ? 1 : 0); };
    return binding;
}

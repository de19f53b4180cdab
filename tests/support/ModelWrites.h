#pragma once

#include "model/IslandModel.h"

#include <QMetaEnum>
#include <QObject>

#include <string>
#include <utility>
#include <vector>

// Every write to a model, by field name, in order, from its making on.
class ModelWrites {
public:
    using Fields = std::vector<std::string>;

    explicit ModelWrites(IslandModel& model) {
        m_connection = QObject::connect(&model, &IslandModel::changed, [this](IslandModel::Field field) {
            m_fields.push_back(QMetaEnum::fromType<IslandModel::Field>().valueToKey(int(field)));
        });
    }
    ~ModelWrites() { QObject::disconnect(m_connection); }
    ModelWrites(const ModelWrites&) = delete;
    ModelWrites& operator=(const ModelWrites&) = delete;

    // The writes since the last take.
    Fields take() { return std::exchange(m_fields, {}); }

private:
    QMetaObject::Connection m_connection;
    Fields m_fields;
};

#pragma once

#include <QObject>

class QSoundEffect;

// The camera shutter sound. Loaded when the viewer opens so it plays at once when the photo is taken; on
// a computer without sound output it stays silent and nothing else changes.
class CShutterSound : public QObject
{
    Q_OBJECT
public:
    explicit CShutterSound(QObject *parent = nullptr);

    void play();
    bool isPlaying() const;

private:
    QSoundEffect *m_effect;
};

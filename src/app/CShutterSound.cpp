/*
 * Plays the shutter sound from a built-in resource through one QSoundEffect, whose source is set
 * once at construction.
 */
#include "app/CShutterSound.h"

#include <QSoundEffect>
#include <QUrl>

CShutterSound::CShutterSound(QObject *parent)
    : QObject(parent)
    , m_effect(new QSoundEffect(this))
{
    m_effect->setSource(QUrl(QStringLiteral("qrc:/sounds/shutter.wav")));
}

void CShutterSound::play()
{
    m_effect->play();
}

bool CShutterSound::isPlaying() const
{
    return m_effect->isPlaying();
}

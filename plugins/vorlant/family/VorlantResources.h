#pragma once

// Makes the plug-in's compiled-in pictures (":/Vorlant/...") available.
// Idempotent; done by every entry before it loads its pictures.
void registerVorlantResources();

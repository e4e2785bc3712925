"""The program on the sound setups of real computers: with no device at all, with ALSA and
no sound card, and with a sound server, which may also go away while the program runs. The
program starts and works in every one; it is silent only when there is nothing to play on."""

import os
import unittest

import soundserver
import texts
from e2e_case import RealWindowTest, main
from program import base_environment
from xsession import wait_for


class SoundTest(RealWindowTest):
    def use(self, driver, **extra):
        """Starts the program with the given SDL audio driver (None: SDL picks one)."""
        env = base_environment(self.x, self.folder.runtime, SDL_AUDIODRIVER=driver, **extra)
        return self.start_shown(env=env)

    def works_and_ends(self, p):
        """The window answers the mouse and Salir ends it cleanly."""
        self.assertStatus(p, texts.INICIANDO)
        p.click("Labelrojo")
        self.assertStatus(p, texts.ROJO)
        p.stroke((20, 20), (80, 90))
        self.assertStatus(p, texts.PINTADO)
        p.click("Button6")
        self.assertEqual(p.wait_exit(), 0, p.stderr())


class NoSoundDevice(SoundTest):
    def test_the_program_works_silently_without_a_device(self):
        setups = {
            "dummy driver": ("dummy", {}),
            "ALSA with no sound card": ("alsa", {}),
            "SDL's own choice, nothing to find": (None, {"PULSE_SERVER": "unix:/nonexistent/native"}),
            "a sound server that is not running": ("pulseaudio", {"PULSE_SERVER": "unix:/nonexistent/native"}),
        }
        for setup, (driver, extra) in setups.items():
            with self.subTest(setup):
                self.works_and_ends(self.use(driver, **extra))


@unittest.skipUnless(soundserver.available(), "PulseAudio is not installed")
class WithSoundServer(SoundTest):
    def setUp(self):
        super().setUp()
        self.server = soundserver.PulseServer()
        self.addCleanup(self.server.close)

    def test_clicks_are_heard_through_the_server(self):
        for driver in ("pulseaudio", None):
            with self.subTest(driver=driver or "SDL's own choice"):
                p = self.use(driver, PULSE_SERVER=self.server.address)
                self.assertStatus(p, texts.INICIANDO)
                # The device opens in the background; its stream shows once it is ready.
                self.assertTrue(wait_for(lambda: "FIGURETAS" in self.server.stream_names()),
                                "the program never opened a stream on the server")
                self.assertGreater(self.server.heard_while(lambda: p.click("Labelrojo")), 1000,
                                   "the click was not heard")
                p.click("Button6")
                self.assertEqual(p.wait_exit(), 0, p.stderr())
                self.assertTrue(wait_for(lambda: "FIGURETAS" not in self.server.stream_names()))

    def test_a_server_that_goes_away_leaves_the_program_working(self):
        p = self.use("pulseaudio", PULSE_SERVER=self.server.address)
        self.assertTrue(wait_for(lambda: "FIGURETAS" in self.server.stream_names()))
        self.server.close()
        self.works_and_ends(p)


if __name__ == "__main__":
    main()

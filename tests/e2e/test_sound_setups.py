"""The program on the sound setups of real computers: with no device at all, with ALSA and
no sound card, and with a sound server (PulseAudio, or PipeWire as Debian's desktop runs
it), which may also go away while the program runs. The program starts and works in every
one; it is silent only when there is nothing to play on."""

import sys
import unittest

import texts
from e2e_case import RealWindowTest, main
from harness import pipewire, pulseaudio
from harness.processes import wait_for
from program import base_environment


class SoundTest(RealWindowTest):
    def use(self, driver, **extra):
        """Starts the program with the given SDL audio driver (None: SDL picks one)."""
        env = base_environment(self.x, self.folder.runtime, SDL_AUDIODRIVER=driver, **extra)
        return self.start_shown(env=env)

    def works_and_ends(self, p, output_so_far=None):
        """The window answers the mouse with no box in the way, and Salir ends it cleanly;
        given what the program had written to its terminal, it writes nothing more."""
        self.assertStatus(p, texts.INICIANDO)
        p.click("Labelrojo")
        self.assertStatus(p, texts.ROJO)
        p.stroke((20, 20), (80, 90))
        self.assertStatus(p, texts.PINTADO)
        self.assertEqual(self.x.windows(texts.BOX_CAPTION_RE), [], "a box came up")
        if output_so_far is not None:
            self.assertEqual(p.stderr(), output_so_far)
        p.click("Button6")
        self.assertEqual(p.wait_exit(), 0, p.stderr())


class NoSoundDevice(SoundTest):
    def test_the_program_works_silently_without_a_device(self):
        setups = {
            "dummy driver": ("dummy", {}),
            "ALSA with no sound card": ("alsa", {}),
            "SDL's own choice, nothing to find": (None, {"PULSE_SERVER": "unix:/nonexistent/native"}),
            "a sound server that is not running": ("pulseaudio", {"PULSE_SERVER": "unix:/nonexistent/native"}),
            "PipeWire that is not running": ("pipewire", {"PIPEWIRE_RUNTIME_DIR": "/nonexistent"}),
        }
        for setup, (driver, extra) in setups.items():
            with self.subTest(setup):
                self.works_and_ends(self.use(driver, **extra))


class WithSoundServer:
    """The same checks on each kind of server; subclasses name it and the SDL drivers that
    reach it (None: SDL's own choice, as a program started from the desktop makes it)."""

    server_class = None
    drivers = ()

    def start_server(self):
        server = self.server_class()
        self.addCleanup(server.close)
        return server

    def use_server(self, server, driver):
        p = self.use(driver, **server.program_env())
        self.assertStatus(p, texts.INICIANDO)
        # The device opens in the background; its stream shows once it is ready.
        self.assertTrue(wait_for(lambda: "FIGURETAS" in server.stream_names()),
                        "the program never opened a stream on the server:\n" + p.stderr())
        return p

    def test_clicks_are_heard_through_the_server(self):
        server = self.start_server()
        for driver in self.drivers:
            with self.subTest(driver=driver or "SDL's own choice"):
                p = self.use_server(server, driver)
                level = server.heard_while(lambda: p.click("Labelrojo"))
                print(f"{type(self).__name__}, {driver or 'SDL own choice'}: loudest recorded sample {level}",
                      file=sys.stderr)
                self.assertGreater(level, 1000, "the click was not heard")
                self.assertStatus(p, texts.ROJO)
                p.click("Button6")
                self.assertEqual(p.wait_exit(), 0, p.stderr())
                self.assertTrue(wait_for(lambda: "FIGURETAS" not in server.stream_names()))

    def test_a_server_that_goes_away_leaves_the_program_working(self):
        for driver in self.drivers:
            with self.subTest(driver=driver or "SDL's own choice"):
                server = self.start_server()
                p = self.use_server(server, driver)
                output_so_far = p.stderr()
                server.stop()
                self.works_and_ends(p, output_so_far)


@unittest.skipUnless(pulseaudio.available(), "PulseAudio is not installed")
class OnPulseAudio(WithSoundServer, SoundTest):
    server_class = pulseaudio.PulseServer
    drivers = ("pulseaudio", None)


@unittest.skipUnless(pipewire.available(), "PipeWire, wireplumber or pipewire-pulse is not installed")
class OnPipeWire(WithSoundServer, SoundTest):
    server_class = pipewire.PipeWireServer
    drivers = ("pipewire", "pulseaudio", None)


if __name__ == "__main__":
    main()

// The service worker that keeps the page for playing offline, and the notice
// when a new build has come: "A new version is ready", with a button that
// takes it (the page reloads into it). Until then the game plays on, the new
// build waiting. Without service workers (an insecure address, a private
// window that refuses them) the page works as before, online only.
export class UpdateNotice {
  constructor(notice, say) {
    this.notice = notice;
    this.say = say;
    this.registration = null;
    this.accepted = false;
  }

  async register(script = 'service_worker.js') {
    if (!('serviceWorker' in navigator)) return null;
    try {
      this.registration = await navigator.serviceWorker.register(script);
    } catch (error) {
      this.say(`This browser keeps no copy for playing offline: ${error.message || error}`, true);
      return null;
    }
    const registration = this.registration;
    // A build installed earlier and still waiting, or one that arrives now.
    if (registration.waiting && navigator.serviceWorker.controller) this.show();
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) this.show();
      });
    });
    // Only a build the player took reloads the page: the first worker taking
    // the page over on its first visit changes nothing the player sees.
    // A build taken in another window takes this one over too: it goes on
    // with what it has loaded, and says a reload brings the new version.
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (this.accepted) location.reload();
      else if (this.hadController) this.show();
      this.hadController = true;
    });
    this.hadController = !!navigator.serviceWorker.controller;
    this.notice.querySelector('button').onclick = () => this.accept();
    return registration;
  }

  show() {
    this.notice.hidden = false;
    window.dispatchEvent(new Event('resize')); // the picture makes room for it
  }

  accept() {
    const waiting = this.registration && this.registration.waiting;
    this.accepted = true;
    this.notice.hidden = true;
    if (waiting) waiting.postMessage('take-new-build');
    else location.reload(); // the worker already took over (another window accepted it)
  }

  // Asks the server whether a new build is there (the browser also asks on
  // each visit).
  check() { return this.registration ? this.registration.update() : Promise.resolve(); }
}

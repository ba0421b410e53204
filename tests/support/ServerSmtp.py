"""An SMTP server on loopback for the tests of mail sending.

Usage: ServerSmtp.py FOLDER [--account NAME --password WORD]
                            [--rifiuta ADDRESS]... [--limite N]
                            [--tls starttls|rifiuta]

Prints the port it listens on, then keeps every message it accepts as
FOLDER/NNNNNN.json (envelope, decoded headers, plain-text body, attachments
in base64), written before the message is acknowledged. With an account,
sending requires logging in with it. Addresses given with --rifiuta are
refused for good (550); after N messages (--limite) every further message
is refused with 421, as a server that stops serving. With --tls starttls
it offers STARTTLS with a certificate for 127.0.0.1 made at start
(FOLDER/certificato.pem, self-signed, by the openssl program) and takes the
account only over TLS; with --tls rifiuta it offers STARTTLS too but
answers 454 to it, as a server whose encryption was stripped on the way.
Every password that reaches it is counted in FOLDER/accessi (one line
each), whatever the outcome. Runs until its standard input is closed.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import subprocess
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Casella:
    def __init__(self, cartella, rifiutati, limite):
        self.cartella = cartella
        self.rifiutati = {a.lower() for a in rifiutati}
        self.limite = limite
        self.ricevute = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.limite is not None and self.ricevute >= self.limite:
            return '421 4.3.0 Servizio non disponibile'
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return '250 OK'

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.rifiutati:
            return '550 5.1.1 Destinatario sconosciuto'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        grezzo = envelope.original_content or envelope.content
        msg = email.message_from_bytes(grezzo, policy=email.policy.default)
        corpo = msg.get_body(preferencelist=('plain',))
        allegati = []
        for parte in msg.iter_attachments():
            dati = parte.get_content()
            if isinstance(dati, str):
                dati = dati.encode('utf-8')
            allegati.append({'nome': parte.get_filename() or '',
                             'dati': base64.b64encode(dati).decode('ascii')})
        self.ricevute += 1
        voce = {
            'mittente': envelope.mail_from,
            'destinatari': envelope.rcpt_tos,
            'autenticato': bool(getattr(session, 'authenticated', False)),
            'cifrata': getattr(session, 'ssl', None) is not None,
            'from': str(msg['From'] or ''),
            'to': str(msg['To'] or ''),
            'oggetto': str(msg['Subject'] or ''),
            'testo': corpo.get_content().replace('\r\n', '\n') if corpo is not None else '',
            'allegati': allegati,
        }
        nome = os.path.join(self.cartella, '%06d.json' % self.ricevute)
        with open(nome + '.tmp', 'w', encoding='utf-8') as f:
            json.dump(voce, f, ensure_ascii=False)
        os.replace(nome + '.tmp', nome)
        return '250 OK'


class SmtpSenzaTls(SMTP):
    """Offers STARTTLS and then refuses it."""

    async def smtp_STARTTLS(self, arg):
        await self.push('454 4.7.0 TLS non disponibile')


class ControllerSenzaTls(Controller):
    def factory(self):
        return SmtpSenzaTls(self.handler, **self.SMTP_kwargs)


def certificato(cartella):
    """A self-signed certificate for 127.0.0.1 and its key; the context that
    serves them."""
    cert = os.path.join(cartella, 'certificato.pem')
    chiave = os.path.join(cartella, 'chiave.pem')
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2',
                    '-keyout', chiave, '-out', cert, '-subj', '/CN=127.0.0.1',
                    '-addext', 'subjectAltName=IP:127.0.0.1'],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contesto.load_cert_chain(cert, chiave)
    return contesto


def porta_libera():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument('cartella')
    p.add_argument('--account')
    p.add_argument('--password', default='')
    p.add_argument('--rifiuta', action='append', default=[])
    p.add_argument('--limite', type=int)
    p.add_argument('--tls', choices=['starttls', 'rifiuta'])
    a = p.parse_args()

    parametri = {}
    if a.account:
        attesi = (a.account.encode('utf-8'), a.password.encode('utf-8'))

        def autentica(server, session, envelope, mechanism, auth_data):
            with open(os.path.join(a.cartella, 'accessi'), 'a', encoding='utf-8') as f:
                f.write(mechanism + '\n')
            ok = isinstance(auth_data, LoginPassword) and (auth_data.login, auth_data.password) == attesi
            return AuthResult(success=ok, handled=False)

        parametri = dict(authenticator=autentica, auth_required=True, auth_require_tls=a.tls == 'starttls')
    if a.tls:
        parametri['tls_context'] = certificato(a.cartella)

    casella = Casella(a.cartella, a.rifiuta, a.limite)
    classe = ControllerSenzaTls if a.tls == 'rifiuta' else Controller
    controller = classe(casella, hostname='127.0.0.1', port=porta_libera(), **parametri)
    controller.start()
    print(controller.port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == '__main__':
    main()
